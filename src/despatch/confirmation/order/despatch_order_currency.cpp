// The currency and decimals of an order's despatch.
#include "src/despatch/confirmation/order/despatch_order_currency.h"

#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "src/datafile/access/row_access.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// Settles the currency an order is despatched in. customer_currency first sets the base currency's
// defaults, then reads the customer and lets take_customer_rate replace them only when a rate is
// found. In a run mode starting with "A", a missing rate goes to run.rate_message in the
// exchange_rate_read path instead of a popup.
bool file_mode(const despatch_run& run) { return !run.run_mode.empty() && run.run_mode[0] == 'A'; }

// The customer's currency when its rate is found: -1, else 0.
int take_customer_rate(despatch_run& run, const std::string& currency) {
  if (UsingDA0659()) {
    // Target the base currency from the customer's: convert takes an order
    // amount to base, unconvert a base amount (cost) to the order's currency.
    if (currency_convert_dated(run.base_currency, currency.c_str(), run.currency_type, run.ledger_year,
                               run.sales_period.c_str(), Getsysdate(), nullptr, file_mode(run) ? 0 : 1, 0) != 0)
      return 0;
    // Copied from the shared result into the run, so a later conversion cannot change this order's
    // rate.
    run.order_conversion = current_conversion;
    run.local_decimals = currency_decimals(currency.c_str());
    return -1;
  }
  const int status = exchange_rate_read(run.base_currency, run.ledger_year, currency.c_str(), run.currency_type,
                                        run.sales_period.c_str(), Getsysdate(), nullptr);
  *Geterrcode() = status;
  if (status != 0) {
    if (file_mode(run))
      run.rate_message = fmsg("no_exchange_rate", nullptr);
    else
      fpopmsg("rate_missing", run.ledger_year, currency.c_str(), run.currency_type, 0);
    return 0;
  }
  // Reached only with a rate, so a failed lookup leaves the "LOCALDEC" decimals standing.
  run.local_decimals = current_rate.decimals;
  run.order_rate = current_rate;
  return -1;
}

}  // namespace

void customer_currency(despatch_run& run) {
  run.gosub.enter("customer_currency");
  run.local_decimals = SysKeyInt("LOCALDEC", "01");
  run.currency_code.clear();
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", run.header.customer);
  // Cleared first, so a failed read does not leave the previous customer's currency or category
  // behind.
  run.customer = slcust_rec{};
  if (ARead(run.slcust_handle, readmode::exact, key, 1, lockflag::none, &run.customer, sizeof run.customer) >= 0) {
    std::string currency(row_text(run.customer.currency));
    // For an all-blank text the search returns npos, and adding 1 wraps to 0, so the whole string
    // is erased and no rate is looked up.
    currency.erase(currency.find_last_not_of(' ') + 1);
    if (!currency.empty() && take_customer_rate(run, currency)) run.currency_code = currency;
  }
  run.ledger_codes_text = std::string(row_text(run.customer.category));
  // Built last because the decimals may have changed above: 2 decimals give "%20.2f".
  std::snprintf(run.value_format, sizeof run.value_format, "%%20.%df", run.local_decimals);
}
