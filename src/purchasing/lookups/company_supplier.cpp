// Suppliers and exchange rates of a company for purchasing.
#include "src/purchasing/lookups/company_supplier.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_company.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/requisition_tables.h"
#include "src/purchasing/supplier_table.h"

namespace {

constexpr int company_supplier_read_instance = 1;

bool supplier_multi_company() { return SysKeyYes("POPLMULTI", "10") != 0; }

// The company whose tables a look-up reads: none (the current one) unless
// purchasing runs for several companies.
const char* company_of_run(const char* company) { return supplier_multi_company() && company ? company : ""; }

// The table of the company, opened for reading: another company's only
// through the company directory, the current one's in its own directory.
// The handle, -1 when it cannot be opened (with abort_flag 1 the run ends).
int open_company_table(const char* company, int file, int abort_flag) {
  // Stays -1 unless an open succeeds. The abort flag reaches only the company open; the open in
  // the current directory passes 0, so callers must test the handle even when they ask for an
  // abort.
  int handle = -1;
  if (supplier_multi_company()) {
    CompanyAOpen(company ? company : "", nullptr, FileName(file), 0, &handle, abort_flag, 0);
  } else {
    const std::string path = std::string(FilePrefix(file)) + FileName(file);
    AOpen(path.c_str(), nullptr, 0, &handle, 0, 0);
  }
  return handle;
}

// Keeps the got-key value of the caller across a look-up.
class GotKeyKept {
 public:
  // Saves the value on entry and puts it back in the destructor, so each return path of a look-up
  // restores it. Copying is ruled out because a second object would write the value back again at
  // its own end.
  GotKeyKept() : saved_(*Getgotkey()) {}
  ~GotKeyKept() { *Getgotkey() = saved_; }
  GotKeyKept(const GotKeyKept&) = delete;
  GotKeyKept& operator=(const GotKeyKept&) = delete;

 private:
  int saved_;
};

// Remembers the last company and supplier pair only; a look-up of another pair replaces it. The
// held flag keeps the empty starting entry from matching blank keys.
struct DecimalsCache {
  bool held = false;
  std::string company;
  std::string supplier;
  int decimals = 0;
};
DecimalsCache decimals_cache;

}  // namespace

// Returns 1 when the supplier was found, 0 when it is not on file or the table could not be
// opened, and -1 when the read itself failed. Callers that treat the result as true or false would
// take -1 for found. A null buffer makes it a plain test of existence.
int read_company_supplier(const char* company, const char* supplier_code, void* buffer) {
  GotKeyKept got_key;
  const int handle = open_company_table(company, plsupp_file, 0);
  // Inside a caller's document the operator is told once it has ended,
  // never while its rows are held.
  if (handle < 0) {
    tell_after_transaction("no_supp_for_comp", company ? company : "", 0);
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", supplier_code ? supplier_code : "");
  plsupp_rec scratch{};
  // With no buffer the length is 0 and the scratch row merely supplies an address.
  const int status = ARead(handle, readmode::exact, key, 1, lockflag::none, buffer ? buffer : &scratch,
                           buffer ? int(plsupp_size) : 0);
  // The table is closed before the status is judged, and the status is stored as the error code
  // only after the close and the message, so neither can replace it.
  dbi_close(handle, 0);
  // A supplier that could not be read is not one that is not on file.
  if (read_failed(status)) row_read(status, (std::string("supplier ") + (supplier_code ? supplier_code : "")).c_str());
  *Geterrcode() = status;
  if (status >= 0) return 1;
  return read_failed(status) ? -1 : 0;
}

// The result lies in one static buffer that the next call overwrites; copy it before asking for
// another currency. A blank currency with base "GBP" gives "GBP", and with no base either, three
// blanks.
const char* currency_or_base(const char* base_currency, const char* currency) {
  static char code[4];
  const bool blank = blank_text(currency, 3);
  std::snprintf(code, sizeof code, "%-3.3s", blank ? (base_currency ? base_currency : "") : currency);
  return code;
}

// Finds the rate in two steps: the period settings and base currency from the company's system
// table, then the rate for them by one of two routes. Each route fills only its own output:
// shared_out with DA0659, conversion_out without it. The other is left as the caller set it, so
// callers should start both off cleared.
int company_exchange_rate(const char* company, const char* currency, exchange_rate_block* conversion_out,
                          currency_conversion* shared_out, bool quiet) {
  GotKeyKept got_key;
  // Refreshes the system date first, because both routes below look the rate up by it.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const char* run_company = company_of_run(company);
  // Cleared so that the settings are empty texts, not stray bytes, if the system table does not
  // open.
  char year[3] = {}, type[3] = {}, base[4] = {}, period[3] = {};
  const int sysdir = open_company_table(company, SYSDIR_FILE_NUMBER, 1);
  if (sysdir >= 0) {
    pl_period_settings(sysdir, year, type, base, period);
    dbi_close(sysdir, 0);
  }
  const char* code = currency ? currency : "";
  bool found = false;
  if (UsingDA0659()) {
    // This call answers 0 for success. A blank currency is looked up as the base currency, which
    // the other route does not do: it passes the code as given.
    found = currency_convert_dated(currency_or_base(base, code), base, type, year, period, Getsysdate(), run_company,
                                   0, 0) == 0;
    // The conversion arrives in the global current_conversion. A caller may pass that same object;
    // then there is nothing to copy, and it is not cleared on failure either. Any other target is
    // cleared when no rate was found.
    if (shared_out && shared_out != &current_conversion) {
      if (found) *shared_out = current_conversion;
      else *shared_out = currency_conversion{};
    }
  } else {
    const int status = exchange_rate_read(base, year, code, type, period, Getsysdate(), run_company);
    *Geterrcode() = status;
    found = status == 0;
    // Cleared on failure, so the caller never goes on with the rate of an earlier look-up.
    if (conversion_out) *conversion_out = found ? current_rate : exchange_rate_block{};
    // The message is held back for quiet callers and for a blank currency, where there is no rate
    // to miss.
    if (!found && !quiet && !blank_text(code, 3)) tell_after_transaction("rate_missing", year, code, type, 0);
  }
  return found ? 1 : 0;
}

// Starts from the local decimals and replaces them only when the supplier is found, has a currency
// and that currency has a rate. With LOCALDEC 2 and a supplier whose currency has 0 decimals the
// answer is 0; without a rate it stays 2.
int supplier_currency_decimals(const char* company, const char* supplier_code, bool quiet) {
  const std::string company_key = fit_text(company, 8);
  const std::string supplier_key = fit_text(supplier_code, 8);
  // A hit returns before any table is read, so it gives no message and leaves the error code as it
  // was.
  if (decimals_cache.held && decimals_cache.company == company_key && decimals_cache.supplier == supplier_key)
    return decimals_cache.decimals;
  int decimals = SysKeyInt("LOCALDEC", "10");
  plsupp_rec supplier{};
  exchange_rate_block rate{};
  const int found = read_company_supplier(company, supplier_code, &supplier);
  // The order of the tests matters: the rate is looked up only for a found supplier with a
  // currency, as a failed read leaves nothing to ask about.
  if (found == 1 && !blank_text(supplier.currency, 3) &&
      company_exchange_rate(company, supplier.currency, &rate, nullptr, quiet)) {
    // With DA0659 the rate block was never filled and would give 0 decimals, so they are taken
    // from the company's currency instead.
    decimals = UsingDA0659() ? company_currency_decimals(company_of_run(company), supplier.currency) : rate.decimals;
  }
  // A supplier that could not be read has failed the document in hand; the
  // local decimals it got are not the supplier's for the rest of the run.
  if (found >= 0) decimals_cache = {true, company_key, supplier_key, decimals};
  return decimals;
}

// Writes 32 characters and a closing zero in every case, blanks when the supplier is not found, so
// out needs 33 bytes.
void supplier_name(const char* supplier_code, char* out) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", supplier_code ? supplier_code : "");
  plsupp_rec supplier{};
  const bool found = FileRead(plsupp_file, company_supplier_read_instance, "D", 1, key, 0, &supplier, 0) != 0;
  std::snprintf(out, 33, "%-32.32s", found ? supplier.name : "");
}

// Follows the order to its requisition and takes supplier, name and text from there; only an order
// without a requisition supplies them itself. The buffers need 11, 9, 33 and 21 bytes, and
// whatever is not found stays as the caller left it.
void po_document_supplier(const char* order_number, char* requisition_number, char* supplier_out, char* name_out,
                          char* text_out) {
  char key[121];
  if (!blank_text(order_number, 10)) {
    std::snprintf(key, sizeof key, "%-10.10s", order_number);
    pohead_rec order{};
    if (FileRead(pohead_file, company_supplier_read_instance, "D", 1, key, 0, &order, 0)) {
      // The field is copied into a string first to give it a closing zero, which the record does
      // not promise.
      if (!blank_text(std::string(order.requisition, sizeof order.requisition).c_str(), 10)) {
        std::snprintf(requisition_number, 11, "%-10.10s", order.requisition);
      } else {
        std::snprintf(supplier_out, 9, "%-8.8s", order.supplier);
        supplier_name(supplier_out, name_out);
        std::snprintf(text_out, 21, "%-20.20s", order.text);
      }
    }
  }
  // The number may come from the order or from the caller. One that the caller passed in is
  // followed even when the order had no requisition, and its values then replace those of the
  // order.
  if (blank_text(requisition_number, 10)) return;
  std::snprintf(key, sizeof key, "%-10.10s", requisition_number);
  poreq_rec requisition{};
  if (!FileRead(poreq_file, company_supplier_read_instance, "D", 1, key, 0, &requisition, 0)) return;
  std::snprintf(supplier_out, 9, "%-8.8s", requisition.supplier);
  // The name is the one kept on the requisition, not the supplier table's, so it can differ from
  // what supplier_name gives for the same code.
  std::snprintf(name_out, 33, "%-32.32s", requisition.supplier_name);
  std::snprintf(text_out, 21, "%-20.20s", requisition.text);
}
