// Australian sales tax: the taxable value of a line is its selling value, its
// cost or its product's wholesale value, each with a percentage uplift, by
// the product's basis or the company default; the rate is its VAT code's.
#include "src/common/upper_calls.h"
#include "src/tax/australian/australian_tax.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/pricing/upper_calls.h"

namespace {

constexpr int kStoredQuantityDecimals = 6;

bool basis_letter(char c) { return c == 'S' || c == 'C' || c == 'W'; }

// The stock row of the line's warehouse and product; false when there is
// none (or the company keeps no stock table). A row or table that cannot be
// read ends the run: it would otherwise tax the line on the wrong value.
bool line_stock_row(const opdet_rec* line, stock_rec* stock) {
  PathTable table(std::string(FilePrefix(stock_file)) + stock_table, 0);
  aus_table_opened_or_stop(table.handle(), stock_table);
  if (table.handle() < 0) return false;
  char key[121] = {};
  set_stock_key(key, line->warehouse, line->product);
  return row_or_stop(ARead(table.handle(), readmode::exact, key, 1, lockflag::none, stock, sizeof *stock),
                     stock_table);
}

// The company's default basis; on an "I" sale the letter of "OPTXINCBAS"
// replaces its own, its percentage kept only with "OPTXINCUPL".
std::string default_basis(const ophead_rec* header) {
  std::string basis = SysKeyValue("OPTAXBASIS", "10");
  if (!header || header->vat_exemption[0] != 'I') return basis;
  const char letter = SysKeyValue("OPTXINCBAS", "10")[0];
  if (!basis_letter(letter)) return basis;
  const std::string percentage = basis.size() > 1 ? basis.substr(1) : "";
  return std::string(1, letter) + (SysKeyYes("OPTXINCUPL", "10") ? percentage : "");
}

double uplift(double value, const aus_basis& basis) { return value * (1 + basis.percentage / 100); }

}  // namespace

int aus_basis_parse(aus_basis* basis, const char* text) {
  *basis = aus_basis{};
  const std::size_t length = std::strlen(text);
  if (blank_text(text, static_cast<int>(length))) return -1;
  if (!basis_letter(text[0])) return 0;
  std::size_t end = length;
  while (end > 1 && text[end - 1] == ' ') --end;
  if (end == 1) {
    basis->letter = text[0];
    return -1;
  }
  if ((text[1] != '+' && text[1] != '-') || end == 2) return 0;
  for (std::size_t i = 2; i < end; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  basis->letter = text[0];
  basis->percentage = std::atof(std::string(text + 2, end - 2).c_str()) * (text[1] == '-' ? -1 : 1);
  return -1;
}

int aus_basis_valid(const char* text) {
  aus_basis basis;
  return aus_basis_parse(&basis, text);
}

int aus_tax_basis(const opdet_rec* line, aus_basis* basis, const ophead_rec* header) {
  *basis = aus_basis{};
  if (!SysKeyYes("ST_INSTAL", "10") || blank_text(line->warehouse, 2)) return aus_basis_kind::none;
  stock_rec stock{};
  if (!line_stock_row(line, &stock)) return aus_basis_kind::none;
  std::string text = aus_stock_tax_basis(&stock, aus_row::get, nullptr, 0);
  if (blank_text(text.c_str(), static_cast<int>(text.size()))) text = default_basis(header);
  if (!aus_basis_parse(basis, text.c_str())) {
    *basis = aus_basis{};
    return aus_basis_kind::none;
  }
  if (basis->letter == 'C') return aus_basis_kind::cost;
  if (basis->letter == 'W') return aus_basis_kind::wholesale;
  return aus_basis_kind::selling;
}

double aus_taxable_value(const ophead_rec* header, const opdet_rec* line, double quantity) {
  aus_basis basis;
  switch (aus_tax_basis(line, &basis, header)) {
    case aus_basis_kind::selling:
      return uplift(line->value, basis);
    case aus_basis_kind::cost:
      return uplift(line->cost, basis) * quantity;
    case aus_basis_kind::wholesale: {
      stock_rec stock{};
      if (line_stock_row(line, &stock)) return uplift(stock.wholesale_value, basis) * quantity;
      break;
    }
    default:
      break;
  }
  return line->value;
}

double aus_line_tax(double, const opdet_rec* line, int decimals, const ophead_rec* header) {
  const double rate = vat_rate_or_default(nullptr, line->vat_code);
  return vemoround(rate / 100.0 * aus_taxable_value(header, line, 1), decimals, 0);
}

ophead_rec* aus_header_copy(const ophead_rec* header) {
  static ophead_rec kept{};
  if (header) kept = *header;
  return &kept;
}

void aus_line_value_tax(double value, opdet_rec* line, int decimals, const ophead_rec* header,
                        double quantity) {
  line->vat_rate = vat_rate_or_default(nullptr, line->vat_code);
  // A line without its count of quantity decimals keeps the quantity as
  // stored rather than losing its fraction.
  const char digit = line->qty_dec[0];
  const int quantity_decimals =
      std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : kStoredQuantityDecimals;
  const double basis_quantity =
      line->conv_factor == 0
          ? vemoround(quantity, quantity_decimals, 0)
          : factor_convert(quantity, quantity_decimals, line->conv_factor, line->conv_operator);
  const double taxable = aus_taxable_value(header, line, basis_quantity);
  aus_line_tax_amount(line, aus_row::set, taxable);
  line->vat_amount = vemoround(line->vat_rate / 100.0 * taxable, decimals, 0);
  line->value = line->vat_ind[0] == 'Y' ? value - line->vat_amount : value;
}

void aus_line_tax_display(const opdet_rec* line, int show, int decimals, const char* form) {
  auto text = [](const char* format, int width, double number) {
    char out[64];
    if (width < 0)
      std::snprintf(out, sizeof out, format, number);
    else
      std::snprintf(out, sizeof out, format, width, number);
    return std::string(out);
  };
  const std::string rate = text("%20.3f", -1, line->vat_rate);
  const std::string tax = text("%20.*f", decimals, line->vat_amount);
  const std::string second_tax = text("%20.*f", decimals, line->svat_amount);
  const std::string second_rate = text("%20.3f", -1, line->supp_vat_rate);
  const std::string gross = text("%20.*f", decimals, line->value + line->vat_amount + line->svat_amount);
  const std::string taxable = text("%20.*f", decimals, aus_line_tax_amount(line, aus_row::get, 0));
  const std::string included(line->vat_ind, strnlen(line->vat_ind, sizeof line->vat_ind));
  if (!show) return;
  putfield(form, "vatind", included.c_str(), "vat", tax.c_str(), "gross", gross.c_str(), "vatpc",
           rate.c_str(), "svat", second_tax.c_str(), "svatpc", second_rate.c_str(), "taxable",
           taxable.c_str(), 0);
}

namespace {
// The shared libraries' line values take the Australian tax through this call.
[[maybe_unused]] const bool aus_line_tax_provided_to_common = common_upper_calls().aus_line_tax.provide(aus_line_tax);
}  // namespace

namespace {
// Provided to pricing: the order header of the Australian tax.
[[maybe_unused]] const bool aus_header_copy_provided_to_pricing =
    pricing_upper_calls().aus_header_copy.provide(aus_header_copy);
}  // namespace

namespace {
// Provided to pricing: the Australian sales tax of a line's value.
[[maybe_unused]] const bool aus_line_value_tax_provided_to_pricing =
    pricing_upper_calls().aus_line_value_tax.provide(aus_line_value_tax);
}  // namespace
