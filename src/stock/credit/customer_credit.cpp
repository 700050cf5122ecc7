// Whether a customer may take more goods on credit: its open ledger items,
// overdue items and order balance against its credit limit.
#include "src/stock/credit/customer_credit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/oldest_overdue_item.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/upper_calls.h"

namespace {

// Decides whether a customer's credit allows a further order. CheckCustomerCredit chooses the
// account, settles the special limits without reading items, then has the open ledger items summed
// and weighs the totals against the limit. The summing goes through for_each_open_item, which sets
// a server filter around the walk where it can; filter and walk share one instance of the item
// file. A customer or item read that fails comes out as over the limit, not as credit given.
constexpr int account_width = 8;

constexpr int customer_credit_extension = 265;  // slcustc.m: the credit-item flag

// The customer with its credit extension under DA0417; a blank account is
// none. A read that failed is told and fails the document.
CustomerRead read_credit_customer(const char* account, slcust_rec* customer, slcust_xstruct* extension) {
  if (!account || blank_text(account, account_width)) return CustomerRead::missing;
  // Without DA0417 no extension is requested, so the caller's zeroed one stays as it was.
  const CustomerRead read = stock_upper_calls().read_customer_on_instance(
      1, account, customer, UsingDA0417() ? extension : nullptr, customer_credit_extension);
  if (read != CustomerRead::failed) return read;
  return row_read(*Geterrcode(), "customer of the credit check") ? CustomerRead::missing : CustomerRead::failed;
}

bool item_type(const slitem_rec& item, const char* type) { return std::strncmp(item.item_type, type, 3) == 0; }

// What the open items of a customer add up to.
struct ItemTotals {
  double balance = 0;
  double credit_notes = 0;
  double overdue = 0;
  bool any_overdue = false;
  bool read_failed = false;
};

// Adds up one account's open items. A COP item refused by cop_item_counts is left out of every
// total, not just the balance.
ItemTotals sum_items(const std::string& account, char cop_flag, long oldest_allowed_day, bool by_invoice_date) {
  ItemTotals totals;
  const bool cop_rules = UsingDA0417() != 0;
  totals.read_failed = !for_each_open_item(account, [&](const slitem_rec& item) {
    const bool cop = item_type(item, "COP");
    if (cop && cop_rules && !cop_item_counts(item, cop_flag)) return;
    // Under flag 'y' or 'c' a negative COP item raises the balance by its full original amount:
    // -50 adds 50, whatever is still outstanding.
    if (cop && cop_rules && (cop_flag == 'y' || cop_flag == 'c') && item.amount < 0)
      totals.balance += -item.amount;
    else
      totals.balance += item.outstanding_amount;
    if (item_type(item, "CRN")) totals.credit_notes += item.outstanding_amount;
    // Other types, credit notes among them, count in the balance but can never be overdue.
    if (!item_type(item, "INV") && !(cop && cop_rules)) return;
    long day = datchk(by_invoice_date ? item.invoice_date : item.due_date);
    // The comparison is strict: with today as day 1000 and 30 credit days the limit is day 970, so
    // an item of day 969 is overdue and one of day 970 is not. A date giving zero or less is
    // passed over.
    if (day > 0 && day < oldest_allowed_day) {
      totals.overdue += item.outstanding_amount;
      totals.any_overdue = true;
      if (UsingDA1046()) {
        char reference[sizeof item.reference];
        std::memcpy(reference, item.reference, sizeof reference);
        OldestOverdueItem(oldest_item::offer, &day, reference);
      }
    }
  });
  return totals;
}

}  // namespace

namespace {

// On a server table the account's items are read under the condition of the
// open ones, the server passing over the settled (the walk still tests each);
// -1 on a table file. A refused condition ends the run.
int open_items_narrowed() {
  // Must stay the instance that walk_open_items reads, or the condition would be set on a handle
  // the walk does not use.
  constexpr int items_instance = 1;  // the instance the open items are walked on
  if (FileOpen(slitem_file_no, items_instance, 0) < 0) return -1;  // the walk's read tells it
  const int handle = FileHandle(slitem_file_no, items_instance);
  if (!DBIsTablefd(handle)) return -1;
  if (DBFilter(handle, "open_indicator = 'O'") != 0) aborterr(fmsg("syntax_error", 0));
  return handle;
}

// Reads forward from the account's key until the account changes or the rows run out, both of
// which return true; any other read error returns false. The account is compared over eight
// characters, so it must have the same padded form as the row's, or the walk ends at once with
// nothing visited.
bool walk_open_items(const std::string& account, const std::function<void(const slitem_rec& item)>& visit) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", account.c_str());
  slitem_rec item{};
  // Positioned before the account's first item.
  if (!FileRead(slitem_file_no, 1, "D", 1, key, 0, &item, 0) && read_failed(*Geterrcode())) return false;
  for (;;) {
    if (!FileRead(slitem_file_no, 1, "N", 1, key, 0, &item, 0)) return dbstatus::no_row(*Geterrcode());
    if (std::strncmp(item.account, account.c_str(), account_width) != 0) return true;
    if (item.open_indicator[0] == 'O') visit(item);
  }
}

}  // namespace

bool for_each_open_item(const std::string& account, const std::function<void(const slitem_rec& item)>& visit) {
  const int narrowed = open_items_narrowed();
  const bool read = walk_open_items(account, visit);
  // Lifted after a failed walk as well, so that later reads on this instance see settled items
  // again.
  if (narrowed >= 0) (void)DBFilter(narrowed, "");
  return read;
}

// Flag 'n' counts no COP item, 'c' drops those with a positive original amount, 'd' those with a
// negative outstanding amount; any other flag counts them all. Zero passes both 'c' and 'd'.
bool cop_item_counts(const slitem_rec& item, char flag) {
  if (flag == 'n') return false;
  if (flag == 'c' && item.amount > 0) return false;
  if (flag == 'd' && item.outstanding_amount < 0) return false;
  return true;
}

// Converts a limit from the base currency into the customer's, rounded to that currency's
// decimals. A blank currency, or a rate that cannot be found, returns the amount unchanged.
double ConvertCreditLimit(double amount, const char* currency) {
  if (!currency || blank_text(currency, 3)) return amount;
  const std::string code = fit_text(currency, 3);
  const std::string base = SysKeyValue("BASECURR", "10");
  const std::string type = SysKeyValue("SLCURRTYPE", "10");
  const std::string year = SysKeyValue("SLYEAR", "10");
  const std::string period = SysKeyValue("SLPERIOD", "10");
  // Refreshes the system date, which both branches below use as the date of the rate.
  gettime(nullptr, nullptr, Getsysdate());
  const int decimals = currency_decimals(code.c_str());
  if (UsingDA0659()) {
    currency_convert_dated(code.c_str(), base.c_str(), type.c_str(), year.c_str(), period.c_str(), Getsysdate(),
                           "", 0, 0);
    return currency_convert(amount, &current_conversion, decimals);
  }
  const int found = exchange_rate_read(base.c_str(), year.c_str(), code.c_str(), type.c_str(), period.c_str(),
                                       Getsysdate(), "");
  if (found != 0 && found != -2) {
    tell_after_transaction("rate_missing", year.c_str(), code.c_str(), type.c_str(), 0);
    return amount;
  }
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  // The stored operator is applied the other way round: for 1000 at rate 1.25, '/' gives 1250 and
  // anything else gives 800. A zero rate was made 1 above, so the division is defined.
  const double converted = current_rate.currency_operator[0] == '/' ? amount * rate : amount / rate;
  return vemoround(converted, decimals, 0);
}

// Checks the statistical customer when "OPSTATORD" is on and one is given, otherwise the ordering
// customer. The balance is written only once the items have been walked; every earlier return
// leaves it untouched, so the caller must set it beforehand.
int CheckCustomerCredit(const char* customer, const char* statistical, double order_value, double* balance,
                        double leave_out) {
  slcust_rec account{};
  slcust_xstruct extension{};
  const bool statistical_given =
      SysKeyYes("OPSTATORD", "10") && statistical && !blank_text(statistical, account_width);
  // A customer that could not be read gives no credit, as items that
  // could not be read do.
  CustomerRead read = CustomerRead::missing;
  std::string checked;
  if (statistical_given) {
    read = read_credit_customer(statistical, &account, &extension);
    // Only a missing statistical customer falls back to the ordering one; a failed read ends the
    // check.
    if (read == CustomerRead::failed) return credit_result::over;
    if (read == CustomerRead::found) checked = fit_text(statistical, account_width);
    else tell_after_transaction("no_stat_cust", statistical, 0);
  }
  if (read != CustomerRead::found) {
    read = read_credit_customer(customer, &account, &extension);
    if (read == CustomerRead::failed) return credit_result::over;
    if (read == CustomerRead::missing) {
      tell_after_transaction("no_customer", customer ? customer : "", 0);
      return credit_result::no_customer;
    }
    checked = fit_text(customer, account_width);
  }
  // These two limits are markers, not amounts, so they are tested before the conversion below
  // could change them.
  if (account.credit_limit == -2) return credit_result::within;
  if (account.credit_limit == -1) return credit_result::stopped;

  double limit = account.credit_limit;
  const std::string limit_currency = SysKeyValue("SLCREDCCY", "10");
  if (limit_currency.empty() || limit_currency == "LOCAL") limit = ConvertCreditLimit(limit, account.currency);
  const double open_orders = account.order_balance - leave_out;
  // Cleared before the walk offers its overdue items, so that none from an earlier check remains.
  if (UsingDA1046()) OldestOverdueItem(oldest_item::clear, nullptr, nullptr);

  gettime(nullptr, nullptr, Getsysdate());
  const long oldest_allowed_day = datchk(Getsysdate()) - SysKeyInt("SLCREDDAYS", "10");
  const bool by_invoice_date = SysKeyValue("SLCRCHECK", "10")[0] == 'I';
  const ItemTotals totals = sum_items(checked, extension.cop_credit_check[0], oldest_allowed_day, by_invoice_date);
  *balance = totals.balance;
  // Items that could not all be read give no credit.
  if (totals.read_failed) return credit_result::over;

  int result = totals.any_overdue ? credit_result::overdue : credit_result::within;
  // Credit notes may cancel the overdue sum: -120 against 100 overdue gives -20 and the customer
  // is within, while -50 leaves 50 and stays overdue. Rounding keeps a tiny floating-point
  // remainder from counting as debt.
  if (SysKeyYes("SLCREDCRN", "10") && vemoround(totals.credit_notes + totals.overdue, 6, 0) <= 0)
    result = credit_result::within;
  // A limit of zero or less is not compared, though overdue items still count. With limit 1000,
  // balance 700, order 200 and open orders 150, the exposure is 1050 and over under "OPOUTORD",
  // but 900 and allowed without it. Exactly reaching the limit passes, and over replaces an
  // overdue result.
  if (limit > 0) {
    double exposure = totals.balance + order_value;
    if (SysKeyYes("OPOUTORD", "10")) exposure += open_orders;
    if (limit < exposure) result = credit_result::over;
  }
  return result;
}
