// Recording call-offs against purchase contracts.
#include "src/mrp/purchasing/contract_calloff.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/purchase_tolerances.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/line_code_write.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/purchasing/supplier_table.h"

namespace {

constexpr int calloff_instance = 2;
constexpr std::size_t calloff_user_contract_tolerance = 155;   // of po_user_tolerances

double calloff_net_price(const poschedd_rec& line) { return line.price * (1.0 - line.discount / 100.0); }

int calloff_decimals(const poschedd_rec& line) {
  const char digit = line.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

// The call-off tolerance of the line, or the purchasing user's own contract
// tolerance where users have tolerances and this one is not blank.
std::string calloff_line_tolerance(const poschedd_xstruct& extension) {
  std::string tolerance = field_text(extension.calloff_tolerance, sizeof extension.calloff_tolerance);
  if (UsingDA0616()) {
    char texts[po_user_tolerances_size] = {};
    if (po_user_tolerances(texts)) {
      const std::string own = field_text(texts + calloff_user_contract_tolerance, tolerance_text_size);
      if (!own.empty()) tolerance = own;
    }
  }
  return tolerance;
}

// Whether every line of the contract but comment lines is completed, the
// line in hand taken as given.
bool calloff_all_lines_completed(const poschedd_rec& current, bool current_completed) {
  char key[121];
  contract_line_key(key, current.contract, "    ");
  const std::string lines_of = std::string(key, sizeof current.contract + sizeof current.day);
  poschedd_rec line{};
  poschedd_xstruct extension{};
  // Reading on starts from the handle's position: the exact read of the
  // blank line number misses and leaves it before the contract's first line.
  file_row_or_stop(FileFindKey(poschedd_file, 1, "D", 1, key), "poschedd.m");
  for (;;) {
    FXSelect(poschedd_file, poschddc_file);
    if (!file_row_or_stop(FileReadx(poschedd_file, 1, -1, "N", 1, key, 0, &line, &extension, 0, 0, 0), "poschedd.m"))
      return true;
    if (std::memcmp(&line, lines_of.data(), lines_of.size()) != 0) return true;
    if (line.line_type == 'C') continue;
    const bool this_line = std::memcmp(line.line_no, current.line_no, sizeof line.line_no) == 0;
    if (!(this_line ? current_completed : extension.complete == 'Y')) return false;
  }
}

// Reads a row (with its extension tables when given) under lock, waiting a
// bounded while when another user holds it: the call-off runs inside a
// transaction, which no operator's answer may hold open. 1 read, 0 still
// held (the open transaction is then marked failed). With a fault text a
// missing row or a failed table ends the run with it; without one, 1 read,
// 0 held, -2 missing, other negatives failed.
int calloff_lock_row(int file, const char* key, void* row, void* extension, const char* fault) {
  if (extension) FXSelect(file, -1);
  if (FileLockRow(file, calloff_instance, key, row, extension, lockwait::bounded, 0)) return 1;
  const int status = *Geterrcode();
  if (status == dbstatus::locked) return 0;
  if (fault) aborterr(fault);
  return status;
}

// Writes the link of the order line to the contract line, once; removes it
// with the delete flag. False when the change failed or the row stayed held.
bool calloff_link(const char* contract, const char* contract_line, const char* order_reference, int delete_flag) {
  poconpo_rec link{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s%4.4s%-14.14s", contract, contract_line, order_reference);
  const int found = calloff_lock_row(poconpo_file, key, &link, nullptr, nullptr);
  if (found == 1) {
    const bool changed = !delete_flag || row_changed(file_status(FileDelete(poconpo_file, calloff_instance)), "poconpo.m");
    FileUnlock(poconpo_file, calloff_instance);
    return changed;
  }
  if (found == 0) return false;
  if (!dbstatus::no_row(found)) return row_changed(found, "poconpo.m");
  if (delete_flag) return true;
  std::memcpy(&link, key, sizeof link - 1);
  link.end = '\0';
  return row_changed(file_status(FileWrite(poconpo_file, calloff_instance, &link, 0)), "poconpo.m");
}

// With alternative currencies: the run's conversion made the contract's
// own two rates and operators, from the base currency to the supplier's
// (the base currency when it has none), as of the earlier of today and the
// contract day.
void calloff_contract_conversion(const posched_rec& header, const posched_xstruct& extension,
                                 const std::string& company) {
  plsupp_rec supplier{};
  std::string currency;
  if (read_company_supplier(company.c_str(), field_text(header.supplier, sizeof header.supplier).c_str(), &supplier) ==
      1)
    currency = field_text(supplier.currency, sizeof supplier.currency - 1);
  if (currency.empty()) currency = BaseCurr();
  long day = datchk(Getsysdate());
  if (header.contract_day < day) day = header.contract_day;
  if (day < 1) day = 1;
  char date[12];
  datconv(date, day);
  const std::string first = field_text(extension.exop1, 1);
  const std::string second = field_text(extension.exop2, 1);
  currency_convert_rates(currency.c_str(), BaseCurr(), extension.exrate1, first.c_str(), extension.exrate2,
                         second.c_str(), date, company.c_str(), 0, 0);
}

// The commitment of the contract line: its one coding ("S" under the
// line's 20-character key) replaced by what is left to call off. Its base
// value with alternative currencies: through the contract's own rates when
// it has a rate, else the run's conversion; otherwise at the contract's
// rate, else the caller's, else 1. The run's conversion is left as it was.
// False when the coding could not be written.
bool calloff_commitment(const posched_rec& header, const posched_xstruct& extension, const poschedd_rec& line,
                        double rate, double outstanding) {
  const std::string company = field_text(header.company, sizeof header.company - 1);
  const current_conversion_kept kept;
  if (UsingDA0659() && extension.contract_rate != 0) calloff_contract_conversion(header, extension, company);
  const double commitment_rate =
      extension.contract_rate != 0 ? vemoround(extension.contract_rate, 9, 0) : rate != 0 ? rate : 1;
  po_nl_codes_open(company.c_str(), commitment_rate);
  const std::string reference(line.contract, sizeof line.contract + sizeof line.day + sizeof line.line_no);
  char code[17] = {};
  copy_text(code, sizeof code, line.nominal_code, 16);
  char project[21] = {};
  char exprev[21] = {};
  char analysis[33] = {};
  const std::string segment = field_text(header.reference, sizeof header.reference - 1);
  po_nl_code_get(reference.c_str(), "", analysis, segment.c_str(), code, 'S', project, exprev);
  // The decimals look-up reads the supplier's rate, which builds a
  // conversion of its own: the commitment keeps the one made above.
  const currency_conversion commitment_conversion = current_conversion;
  const int decimals =
      supplier_currency_decimals(company.c_str(), field_text(header.supplier, sizeof header.supplier).c_str(), true);
  current_conversion = commitment_conversion;
  char vat_code[4] = {};
  const bool posted = po_nl_code_write(reference.c_str(), code, outstanding, analysis, segment.c_str(), decimals, 1,
                                       'S', 0, project, exprev, vat_code) != 0;
  po_nl_codes_close();
  return posted;
}

}  // namespace

int contract_calloff_update(const char* contract, const char* contract_line, const char* order_reference,
                            int delete_flag, double rate, double quantity, double* outstanding) {
  TransactionScope scope;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", contract);
  posched_rec header{};
  posched_xstruct header_extension{};
  const std::string header_fault = fmsg("contract_fault", contract, 0);
  if (!calloff_lock_row(posched_file, key, &header, &header_extension, header_fault.c_str())) {
    scope.fail("the contract is held by another user");
    return calloff_not_recorded;
  }
  contract_line_key(key, contract, contract_line);
  poschedd_rec line{};
  poschedd_xstruct line_extension{};
  const std::string line_fault = fmsg("contract_line_fault", contract_line, contract, 0);
  if (!calloff_lock_row(poschedd_file, key, &line, &line_extension, line_fault.c_str())) {
    FileUnlock(posched_file, calloff_instance);
    scope.fail("the contract line is held by another user");
    return calloff_not_recorded;
  }
  header.value_called_off += quantity * calloff_net_price(line);
  line.qty_called_off += quantity;

  int flags = 0;
  const std::string tolerance = calloff_line_tolerance(line_extension);
  const bool line_completed =
      line.contract_qty > 0.0 &&
      tolerance_test(tolerance.c_str(), line.contract_qty, line.qty_called_off, calloff_decimals(line)) >= 0;
  line_extension.complete = line_completed ? 'Y' : 'N';
  if (line_completed) flags |= calloff_flag::line_completed;
  FXSelect(poschedd_file, -1);
  bool stored = row_changed(file_status(FileRewritex(poschedd_file, calloff_instance, -1, &line, &line_extension,
                                                     nullptr, 0, 0)),
                            "poschedd.m");

  if (header.contract_value > 0.0 && d_compare(header.value_called_off, header.contract_value, 2) >= 0) {
    header_extension.complete = 'Y';
    flags |= calloff_flag::contract_completed;
  } else if (line_completed) {
    if (calloff_all_lines_completed(line, line_completed)) {
      header_extension.complete = 'Y';
      flags |= calloff_flag::contract_completed;
    }
  } else {
    header_extension.complete = 'N';
  }
  FXSelect(posched_file, -1);
  stored = stored && row_changed(file_status(FileRewritex(posched_file, calloff_instance, -1, &header,
                                                          &header_extension, nullptr, 0, 0)),
                                 "posched.m");
  FileUnlock(poschedd_file, calloff_instance);
  FileUnlock(posched_file, calloff_instance);

  const bool closed = line_completed || header_extension.complete == 'Y';
  const double left = (line.contract_qty - line.qty_called_off) * calloff_net_price(line);
  const double commitment = closed || left < 0.0 ? 0.0 : left;
  if (outstanding) *outstanding = commitment;
  stored = stored && calloff_commitment(header, header_extension, line, rate, commitment);
  stored = stored && calloff_link(contract, contract_line, order_reference, delete_flag);
  if (!stored || !scope.commit()) {
    scope.fail("the call-off could not be recorded");
    return calloff_not_recorded;
  }
  return flags;
}

bool po_contract_links_delete(const char* order) {
  TransactionScope scope;
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", order);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", wanted);
    poconpo_rec link{};
    if (!file_row_or_stop(FileReadFrom(poconpo_file, calloff_instance, 2, key, &link), "poconpo.m")) break;
    if (std::memcmp(link.order, wanted, sizeof link.order) != 0) break;
    std::snprintf(key, sizeof key, "%.28s", reinterpret_cast<const char*>(&link));
    if (calloff_lock_row(poconpo_file, key, &link, nullptr, nullptr) != 1 ||
        !row_changed(file_status(FileDelete(poconpo_file, calloff_instance)), "poconpo.m")) {
      scope.fail("the contract links of the order could not be removed");
      return false;
    }
    FileUnlock(poconpo_file, calloff_instance);
  }
  return scope.commit();
}
