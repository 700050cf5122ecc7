// A new purchase requisition header.
#include "src/mrp/requisitions/requisition_header.h"

#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/common/general_text.h"
#include "src/mrp/purchasing/requisition_settings.h"
#include "src/mrp/requisitions/requisition_status.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/postcode_address.h"
#include "src/purchasing/department_code.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/purchasing/lookups/po_user.h"
#include "src/purchasing/masked_series.h"
#include "src/purchasing/supplier_table.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"
#include "src/datafile/access/file_open.h"

namespace {

// Where the extension keeps the purchase type and the conversion.
constexpr std::size_t pq_ext_type = 75;
constexpr std::size_t pq_ext_type_description = 97;
constexpr std::size_t pq_ext_rate1 = 139;
constexpr std::size_t pq_ext_rate2 = 147;
constexpr std::size_t pq_ext_op1 = 155;
constexpr std::size_t pq_ext_op2 = 157;

// The text blank-padded to the width, the byte after it (when the field
// has one) its terminator.
template <std::size_t N>
void pq_put(char (&field)[N], const std::string& text, std::size_t width = N - 1) {
  std::memcpy(field, fit_text(text.c_str(), static_cast<int>(width)).data(), width);
  if (width < N) field[width] = '\0';
}

void pq_put_at(char* row, std::size_t offset, std::size_t width, const std::string& text) {
  std::memcpy(row + offset, fit_text(text.c_str(), static_cast<int>(width)).data(), width);
}

// The supplier's address, currency and rate; blank supplier data and rate 1
// when the supplier is not on file. The supplier's row goes to the caller,
// read once for the whole header: 1 when it is on file, 0 when not, -1 when
// it could not be read (nothing filled: the header must not be written).
int pq_header_supplier(poreq_rec* header, const char* supplier_code, const char* company, char mode,
                       char* extension, plsupp_rec& supplier) {
  header->exchange_rate = 1;
  const int found = read_company_supplier(company, supplier_code, &supplier);
  if (found < 0) return -1;
  if (found != 1) {
    pq_put(header->supplier, "", 8);
    pq_put(header->supplier_alpha, "", 8);
    pq_put(header->currency, "");
    pq_put(header->supplier_name, "", 32);
    for (auto& line : header->address) pq_put(line, "", 32);
    pq_put(header->price_list_currency, "", 3);
    pq_put(header->own_price_list, "", 3);
    return 0;
  }
  postcode_address(&supplier, mode == 'M' ? "MR" : "PO");
  pq_put(header->supplier, field_text(supplier.supplier, 8), 8);
  pq_put(header->supplier_alpha, field_text(supplier.alpha, 8), 8);
  pq_put(header->supplier_name, field_text(supplier.name, 32), 32);
  for (int line = 0; line < 5; ++line) pq_put(header->address[line], field_text(supplier.address[line], 32), 32);
  pq_put(header->price_list_currency, field_text(supplier.price_list_currency, 3));
  pq_put(header->own_price_list, field_text(supplier.own_price_list, 3), 3);
  const std::string currency = field_text(supplier.currency, 3);
  pq_put(header->currency, currency);
  exchange_rate_block rate{};
  currency_conversion conversion{};
  // Read quietly: the header is written in the caller's transaction.
  if (!company_exchange_rate(company, currency.c_str(), &rate, &conversion, true)) {
    pq_put(header->currency, "   ");
    return 1;
  }
  if (UsingDA0659()) {
    std::memcpy(extension + pq_ext_rate1, &conversion.exchange_rate1, sizeof(double));
    std::memcpy(extension + pq_ext_rate2, &conversion.exchange_rate2, sizeof(double));
    pq_put_at(extension, pq_ext_op1, 1, field_text(conversion.operator1, 1));
    pq_put_at(extension, pq_ext_op2, 1, field_text(conversion.operator2, 1));
    return 1;
  }
  if (rate.rate != 0)
    header->exchange_rate =
        rate.currency_operator[0] == '/' ? vemoround(rate.rate, 6, 0) : vemoround(1 / rate.rate, 6, 0);
  return 1;
}

// The header's price list from the supplier's row: a blank list, or one the
// supplier has no list of that code on polist.m, takes the supplier's.
void pq_supplier_lists(poreq_rec* header, const plsupp_rec& supplier) {
  const std::string list = field_text(header->price_list_currency, 3);
  if (!list.empty() &&
      price_list_code_check(FileHandle(polist_file, 1), 1, list.c_str(), field_text(header->supplier, 8).c_str(), 1,
                            0) == -1)
    return;
  pq_put(header->price_list_currency, field_text(supplier.price_list_currency, 3));
  pq_put(header->own_price_list, field_text(supplier.own_price_list, 3), 3);
}

// pq_status_from_authority with the header's supplier known to be on file
// (on_file 1) or not (0) rather than read again; -1 reads it.
int pq_status_checked(char status, poreq_rec* header, int on_file) {
  const std::string buyer = field_text(header->buyer, 8);
  if (status == '3' && !po_user_limit_ok(buyer.c_str(), header->total_value)) return pq_code::value_above_authority;
  if (status == '2' || status == '3') {
    const std::string supplier = field_text(header->supplier, 8);
    if (supplier.empty()) return pq_code::supplier_blank;
    if (on_file < 0) on_file = read_company_supplier(field_text(header->company, 8).c_str(), supplier.c_str(), nullptr);
    if (on_file < 0) return pq_code::write_failed;
    if (on_file != 1) return pq_code::supplier_missing;
    pq_put(header->approval, buyer, 8);
  } else if (status != '0' && status != '1') {
    status = '0';
  }
  header->status[0] = status;
  return 0;
}

// The requisition number: the caller's, or the next of the series.
bool pq_header_number(poreq_rec* header, const char* number, int handle) {
  if (!blank(number)) {
    pq_put(header->requisition_number, number, 10);
    return true;
  }
  if (blank(GetSysKeyQuiet("POLASTREQ"))) return false;
  char next[32] = {};
  if (!next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", next, handle)) return false;
  pq_put(header->requisition_number, next, 10);
  return true;
}

// The purchase type of MRP requisitions (DA0569): blank, or a code of type
// "061" with its description. False when the setting names no such code.
bool pq_header_type(const poreq_rec* header, char* extension) {
  if (!UsingDA0569()) return true;
  const std::string type = trimmed_right(GetSysKeyQuiet("PQTYPEMRP"));
  if (type.empty()) return true;
  char description[pq_type_description_width + 1] = {};
  if (!pq_type_description(type.c_str(), description)) return false;
  pq_put_at(extension, pq_ext_type, 10, type);
  pq_put_at(extension, pq_ext_type + 10, 10, field_text(header->requisition_number, 10));
  pq_put_at(extension, pq_ext_type_description, pq_type_description_width, description);
  return true;
}

// Writes the header with its extension and reads it back under lock; the
// price lists refreshed from the supplier's row read for the header (none:
// a supplier not on file).
int pq_header_write(poreq_rec* header, const pq_header_request& request, int handle, char* extension,
                    const plsupp_rec* supplier) {
  if (!pq_header_type(header, extension)) return pq_code::write_failed;
  if (!pq_header_number(header, request.number, handle)) return pq_code::write_failed;
  if (supplier) pq_supplier_lists(header, *supplier);
  if (request.mode != 'M') header->status[0] = '0';
  header->caller_number = request.caller_number;
  char date[12] = "";
  if (header->earliest_delivery_day > 0) datconv(date, header->earliest_delivery_day);
  pq_put(header->first_delivery, date, 8);
  FXSelect(poreq_file, -1);
  if (!writex(poreq_file, handle, header, extension, 0, sizeof *header, poreq_xstruct_size)) return pq_code::write_failed;
  char key[121];
  fill_fixed_field(key, sizeof key, "%-10.10s", header->requisition_number);
  FXSelect(poreq_file, -1);
  if (!readx(poreq_file, handle, "D", 1, key, 1, header, extension, 0, sizeof *header, poreq_xstruct_size))
    return pq_code::write_failed;
  return 0;
}

}  // namespace

pq_conversion_rates pq_header_conversion_rates(const char* extension) {
  pq_conversion_rates rates;
  std::memcpy(&rates.rate1, extension + pq_ext_rate1, sizeof(double));
  std::memcpy(&rates.rate2, extension + pq_ext_rate2, sizeof(double));
  rates.operator1[0] = extension[pq_ext_op1] == ' ' ? '\0' : extension[pq_ext_op1];
  rates.operator2[0] = extension[pq_ext_op2] == ' ' ? '\0' : extension[pq_ext_op2];
  return rates;
}

void pq_supplier_details(poreq_rec* header) {
  std::string company = field_text(header->company, 8);
  if (company.empty()) company = field_text(Get_wdname(), 8);
  const std::string code = field_text(header->supplier, 8);
  plsupp_rec supplier{};
  if (code.empty() || read_company_supplier(company.c_str(), code.c_str(), &supplier) != 1) return;
  pq_supplier_lists(header, supplier);
}

int pq_status_from_authority(char status, poreq_rec* header) { return pq_status_checked(status, header, -1); }

int pq_header_create(poreq_rec* header, const char* supplier, const pq_header_request& request, int handle,
                     char* extension) {
  std::memset(header, 0, sizeof *header);
  std::memset(extension, 0, poreq_xstruct_size);
  pq_put(header->requisition_number, request.number ? request.number : "", 10);
  const std::string company = field_text(Get_wdname(), 8);
  plsupp_rec supplier_row{};
  const int supplier_found = pq_header_supplier(header, supplier, company.c_str(), request.mode, extension, supplier_row);
  if (supplier_found < 0) return pq_code::write_failed;
  const bool on_file = supplier_found == 1;
  pq_put(header->text, "", 20);
  pq_put(header->approval, request.text ? request.text : "", 8);
  pouser_rec buyer{};
  if (!read_po_user(current_user_code(), &buyer)) return pq_code::buyer_missing;
  pq_put(header->buyer, field_text(buyer.user_id, 8), 8);
  for (auto& code : header->analysis) pq_put(code, "", 10);
  if (const int department = po_dept_code_index(); department >= 0)
    pq_put(header->analysis[department], field_text(buyer.department, 10), 10);
  pq_put(header->authorised_by, "", 8);
  if (request.mode == 'M') {
    pq_put(header->company, company, 8);
    header->requisition_day = static_cast<int>(datchk(Getsysdate()));
    if (const int refused = pq_status_checked(request.status, header, on_file ? 1 : 0)) return refused;
  }
  pq_put(header->flag_591, std::string(1, request.flag_591), 1);
  pq_put(header->flag_593, std::string(1, request.flag_593), 1);
  return pq_header_write(header, request, handle, extension, on_file ? &supplier_row : nullptr);
}
