// The alternative currency of an order being acknowledged.
#include "src/invoicing/order_docs/ack_alt_currency.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/periods/periods.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

constexpr int ack_slcusteu_file = 891;

}  // namespace

int ack_alt_currency_setup(const ophead_rec* header, ophead_xstruct* extension, const char* base_currency,
                           const char* currency_type, const char* date) {
  // The key is the first eight characters of the invoice account, padded with blanks when shorter.
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", std::string(row_text(header->customer_inv)).c_str());
  slcust_rec customer{};
  slcust_xstruct customer_extension{};
  FXSelect(slcust_file_no, ack_slcusteu_file);
  if (!FileReadx(slcust_file_no, 0, -1, "D", 1, key, 0, &customer, &customer_extension, 0, 0,
                 sizeof customer_extension)) {
    // A customer row that cannot be read gives no rate, never a blank one.
    if (!dbstatus::no_row(*Geterrcode())) return 0;
    // With no customer row both records are emptied, so the blank tests below fall through to the
    // system key for the alternative currency and to base_currency for the customer's own.
    customer = slcust_rec{};
    customer_extension = slcust_xstruct{};
  }
  char alternative[4];
  const char* altcurr = SysKeyValue("SLALTCURR", "10");
  // The customer's own code wins over the system key, and a null key value counts as blank. Three
  // characters at most are kept.
  std::snprintf(alternative, sizeof alternative, "%.3s",
                !blank_text(customer_extension.alt_currcode, 3) ? customer_extension.alt_currcode
                                                                : (altcurr ? altcurr : ""));
  // Having no alternative currency is a success; the extension keeps whatever it held before.
  if (blank_text(alternative, 3)) return 1;
  char own[4];
  std::snprintf(own, sizeof own, "%.3s", blank_text(customer.currency, 3) ? base_currency : customer.currency);
  char period[8] = "", year[8] = "", day[16];
  // period_of_date gets a copy in a local buffer, and the conversion below gets the caller's date
  // itself.
  std::snprintf(day, sizeof day, "%s", date);
  period_of_date(day, period, year);
  // currency_convert_dated leaves its result in the global current_conversion, so the value
  // standing there is saved first. It is put back before the failure test, so both outcomes leave
  // the global as the caller had it.
  const currency_conversion saved = current_conversion;
  // Called inside the run's transaction: the failure goes to the log, and
  // the run tells the operator once the transaction is over.
  const int failed = currency_convert_dated(alternative, own, currency_type, year, period, date, "", 0, 1);
  const currency_conversion found = current_conversion;
  current_conversion = saved;
  if (failed != 0) return 0;
  // The extension is filled only once a rate has been found, so a failure never leaves it with a
  // new code beside old rates. Writing the record to file is left to the caller.
  std::snprintf(extension->alt_currcode, sizeof extension->alt_currcode, "%s", alternative);
  extension->alt_rate1 = found.exchange_rate1;
  extension->alt_rate2 = found.exchange_rate2;
  // The operators are copied as raw bytes for the full width of the extension's field, so the
  // fields in current_conversion must be at least as wide.
  std::memcpy(extension->alt_op1, found.operator1, sizeof extension->alt_op1);
  std::memcpy(extension->alt_op2, found.operator2, sizeof extension->alt_op2);
  return 1;
}
