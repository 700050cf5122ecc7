// The release's own credit check of a stopped order's customer.
#include "src/release/backorders/stopped_orders/release_credit_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/salesledger/credit_item_share.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

// Decides whether one order takes its customer over credit. The customer row gives the order
// balance, the ledger items of the statement account are summed into a balance, and that sum and
// the limit are brought into the customer's currency before the order value is added and the limit
// compared. An item older than the cut-off gives the same answer by itself, whatever the limit.
// The conversion works from the shared current_conversion and current_rate, so each must be used
// straight after the call that looks it up.
constexpr int customer_credit_extension = 265;  // slcustc.m: the credit-item flag

// Cuts or blank-pads to exactly eight characters, so "AB12" gets four trailing blanks. The item
// loop compares all eight, so an unpadded account would not match its own items.
std::string account_of(const char* account) {
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  return key;
}

// The balance and limit brought into the customer's currency; the decimals
// of that currency, or the given ones when no conversion is found.
int into_customer_currency(const char* currency, const release_credit_settings& settings, double* balance,
                           double* limit, int decimals) {
  if (settings.dated_conversion) {
    // Base as target: unconvert takes the base amounts to the customer's.
    if (currency_convert_dated(settings.base_currency, currency, settings.currency_type, settings.year,
                               settings.period, Getsysdate(), "", 0, 0) != 0)
      return decimals;
    decimals = currency_decimals(currency);
    *balance = currency_unconvert(*balance, &current_conversion, decimals);
    // A limit of 0 or below is no amount, so it stays as it is and still switches off the limit
    // test in the caller.
    if (*limit > 0) *limit = currency_unconvert(*limit, &current_conversion, decimals);
    return decimals;
  }
  const int found = exchange_rate_read(settings.base_currency, settings.year, currency, settings.currency_type,
                                       settings.period, Getsysdate(), "");
  if (found == -1 || found == -3) {
    // The check runs inside the order's transaction: the pop-up waits for its end.
    if (settings.interactive)
      tell_after_transaction("rate_missing", settings.currency_type, currency, settings.year, 0);
    else
      printlog("release_stopped_ords :", fmsg("rate_missing", settings.currency_type, currency, settings.year, 0),
               nullptr);
    return decimals;
  }
  // A rate of 0 counts as 1, which keeps the division below defined.
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  decimals = current_rate.decimals;
  // The stored operator is applied in reverse, as the amounts go from base to the customer's
  // currency: at rate 2, 100 becomes 200 under '/' and 50 otherwise.
  const bool multiply = current_rate.currency_operator[0] == '/';
  auto convert = [&](double amount) { return vemoround(multiply ? amount * rate : amount / rate, decimals, 0); };
  *balance = convert(*balance);
  if (*limit > 0) *limit = convert(*limit);
  return decimals;
}

}  // namespace

bool release_credit_check(const ophead_rec& header, double credit_limit, double order_value,
                          const release_credit_settings& settings) {
  const bool has_statement = !blank_text(header.customer_stat, 8);
  const std::string statement = account_of(has_statement ? header.customer_stat : header.customer);
  slcust_rec customer{};
  slcust_xstruct ext{};
  const std::string account = settings.statement_orders && has_statement ? statement : account_of(header.customer);
  double order_balance = 0;
  // The extension is read only with cash items on; otherwise ext stays zeroed and its flag reaches
  // credit_item_share as a null character.
  const CustomerRead read = read_customer_on_instance(1, account.c_str(), &customer,
                                                      settings.cash_items ? &ext : nullptr, customer_credit_extension);
  if (read == CustomerRead::found)
    order_balance = customer.order_balance;
  else if (read == CustomerRead::failed && !row_read(*Geterrcode(), ("customer " + account).c_str()))
    return true;
  // The order's own value comes off here because it is added to the balance further down, and
  // would otherwise count twice.
  order_balance -= order_value;

  double balance = 0;
  bool over = false;
  char key[121];
  std::snprintf(key, sizeof key, "%s", statement.c_str());
  slitem_rec item{};
  bool found = FileReadFrom(slitem_file_no, 1, 1, key, &item) != 0;
  // The walk ends at another account's item with found still true, or at a read that returned
  // nothing with found false. Only the second case needs the status test after the loop.
  for (; found && std::strncmp(item.account, statement.c_str(), 8) == 0;
       found = FileRead(slitem_file_no, 1, "N", 1, key, 0, &item, 0) != 0) {
    double share = 0;
    if (!credit_item_share(item, settings.cash_items, ext.cop_credit_check[0], settings.settlement_off, &share))
      continue;
    balance += share;
    // The share is already in the balance, so an item that is not aged still counts towards the
    // limit.
    if (!credit_item_aged(item, settings.cash_items)) continue;
    if (datchk(settings.by_item_date ? item.invoice_date : item.due_date) < settings.cutoff_day) over = true;
  }
  // Items that could not all be read leave no balance to judge by.
  if (!found && !row_read(*Geterrcode(), ("the ledger items of customer " + statement).c_str())) return true;

  int decimals = settings.local_decimals;
  double limit = credit_limit;
  if (!blank_text(customer.currency, 3)) {
    const std::string currency(customer.currency, strnlen(customer.currency, 3));
    decimals = into_customer_currency(currency.c_str(), settings, &balance, &limit, decimals);
  }
  balance = vemoround(balance + order_value, decimals, 0);
  // Reaching the limit exactly passes: with a limit of 1000, items of 900 and an order of 100 are
  // within, while one of 100.01 is over.
  if (limit > 0) {
    const double exposure = settings.outstanding_orders ? balance + order_balance : balance;
    if (exposure > vemoround(limit, decimals, 0)) over = true;
  }
  return over;
}
