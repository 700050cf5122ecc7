// The credit check of invoice entry and the display of its figures.
#include "src/orderentry/invoice/invoice_credit_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/row_status.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/credit/customer_credit.h"

namespace {

// Accounts are cut or filled to this width before they serve as a key, so lookups and the item
// walk use the same form.
constexpr int account_width = 8;
// Both marks are compared with ==, which is exact for these whole numbers. With -1 an enforced
// check is over whatever the balances; with -2 neither the ledger nor the limit is looked at.
constexpr double limit_stopped = -1;
constexpr double limit_unchecked = -2;

// A failed read is kept apart from a missing row because credit_check refuses credit for the first
// and carries on without a balance for the second.
enum class account_read { found, none, failed };

// The customer row by its account, with the extension rows the checks use
// under DA0417; none when the account is blank or not on file.
account_read read_account(const char* account, slcust_rec* row, slcust_xstruct* extension) {
  if (blank_text(account, account_width)) return account_read::none;
  const std::string key = fit_text(account, account_width);
  // Without DA0417 no extension is read, so the caller's zeroed record stays as it was and its
  // payment kind is a null character.
  if (FileGetRow(slcust_file_no, 1, key.c_str(), row, UsingDA0417() ? extension : nullptr, 0, 0) == 1)
    return account_read::found;
  return no_row_of(slcust_file_no, 1) ? account_read::none : account_read::failed;
}

// Compares the first three characters only, so the stored type needs no terminator.
bool type_is(const slitem_rec& item, const char* type) { return std::strncmp(item.item_type, type, 3) == 0; }

// Adds the open items of the account to the ledger balance and sets the
// over flag for an overdue one when the check is on. An item table that
// cannot be read to its end gives no credit.
void add_items(const invoice_credit_rules& rules, const std::string& account, char payment_kind, bool check_on,
               invoice_credit_result* result) {
  const bool cop_rules = UsingDA0417() != 0;
  const bool read = for_each_open_item(account, [&](const slitem_rec& item) {
    const bool cop = cop_rules && type_is(item, "COP");
    // Leaving here skips this item alone: it reaches neither the balance nor the overdue test.
    if (cop && !cop_item_counts(item, payment_kind)) return;
    double item_amount = item.outstanding_amount;
    if (!cop_rules) {
      result->ledger_balance += item.original_amount;
    } else if (cop && (payment_kind == 'y' || payment_kind == 'c') && item.amount < 0) {
      // A negative COP item counts by its size for these two payment kinds: an amount of -250 adds
      // 250 to the balance, and 250 goes on to the test below.
      item_amount = -item.amount;
      result->ledger_balance += item_amount;
    } else {
      result->ledger_balance += item.outstanding_amount;
    }
    // From here on only the overdue test remains; items of other types are already in the balance
    // and cannot set the flag by age.
    if (!type_is(item, "INV") && !cop) return;
    // The cast drops the fraction, so a remainder such as 0.99 or -0.99 never makes an item
    // overdue, while 1.00 can.
    if (static_cast<long>(item_amount) == 0) return;
    const long day = datchk(rules.by_invoice_date ? item.invoice_date : item.due_date);
    // A day number of 0 or less is passed over. The comparison is strict: with overdue_before
    // 1000, day 999 is overdue and day 1000 is not.
    if (check_on && day > 0 && day < rules.overdue_before) result->over = true;
  });
  // Set even when limits are not enforced, since a partly read ledger gives a balance that cannot
  // be relied on.
  if (!read) result->over = true;
}

}  // namespace

invoice_credit_result credit_check(const invoice_credit_rules& rules, const invoice_credit_request& request) {
  const ophead_rec& header = *request.header;
  invoice_credit_result result;
  slcust_rec customer{};
  slcust_xstruct extension{};
  const account_read own = read_account(header.customer, &customer, &extension);
  // A customer whose order balance cannot be read gives no credit.
  bool unreadable = own == account_read::failed;
  if (own == account_read::found) {
    result.order_balance = customer.order_balance;
    slcust_rec statistical{};
    // A separate extension record keeps the customer's own payment kind, which add_items needs
    // below, from being overwritten by the statistical customer's.
    slcust_xstruct statistical_extension{};
    const account_read stat = rules.statistical_orders
                                  ? read_account(header.customer_stat, &statistical, &statistical_extension)
                                  : account_read::none;
    // When the statistical account is blank or not on file, the customer's own order balance
    // stands.
    if (stat == account_read::found) result.order_balance = statistical.order_balance;
    unreadable = stat == account_read::failed;
  }
  if (!request.exclude_current) result.order_balance -= request.counted_value;

  const double limit = header.customer_amount;
  if (request.check_on && limit == limit_stopped) result.over = true;
  if (unreadable && limit != limit_unchecked) result.over = true;
  if (limit != limit_unchecked) {
    // The items are those of the statistical customer, although the payment kind passed with them
    // comes from the customer's own row.
    const std::string account = fit_text(header.customer_stat, account_width);
    add_items(rules, account, extension.cop_credit_check[0], request.check_on, &result);
  }
  // Only a positive limit is compared, and reaching it exactly is allowed. With limit 1000, ledger
  // 700 and document 250 the exposure of 950 passes; an order balance of 100, when orders count,
  // makes it 1050 and over.
  if (request.check_on && limit > 0) {
    double exposure = result.ledger_balance + request.document_total;
    if (rules.outstanding_orders) exposure += result.order_balance;
    if (exposure > limit) result.over = true;
  }
  return result;
}

invoice_credit_result invoice_credit_check(const invoice_credit_rules& rules, const invoice_credit_request& request,
                                           const slcust_rec& customer_buffer) {
  if (!SysKeyYes("SLCREDGEN", "10") && !(UsingDA0417() && UsingDA0799())) return credit_check(rules, request);
  invoice_credit_result result;
  result.order_balance = customer_buffer.order_balance;
  const ophead_rec& header = *request.header;
  const std::string customer = fit_text(header.customer, account_width);
  const std::string statistical = fit_text(header.customer_stat, account_width);
  // The library's check fills the ledger balance through the pointer. The rules and the check_on
  // flag are not handed to it, so its answer alone decides.
  result.over = CheckCustomerCredit(customer.c_str(), statistical.c_str(), request.document_total,
                                    &result.ledger_balance, request.counted_value) != 0;
  return result;
}

// The format is applied to each figure by itself, so it must take exactly one double.
void ShowCreditCheckResults(double credit_limit, const invoice_credit_result& result, const char* value_format) {
  if (credit_limit == limit_unchecked) {
    // The figures and their prompts are blanked along with the message, so that those of an
    // earlier document do not stay on the form.
    putfield("main", "cr_limit_message", fmsg("no_credit_check", 0), "outstanding_balance", "",
             "outstanding_prompt", "", "sl_balance", "", "sl_bal_prompt", "", "credit_limit", "",
             "cr_limit_prompt", "", 0);
    oi_saved_amounts(nullptr, nullptr, 0);
  } else {
    char limit[32], ledger[32], orders[32];
    std::snprintf(limit, sizeof limit, value_format, credit_limit);
    std::snprintf(ledger, sizeof ledger, value_format, result.ledger_balance);
    std::snprintf(orders, sizeof orders, value_format, result.order_balance);
    putfield("main", "cr_limit_message", "", "credit_limit", limit, "sl_balance", ledger, "outstanding_balance",
             orders, 0);
    putfield("main", "cr_limit_prompt", fmsg("credit_limit", 0), "sl_bal_prompt", fmsg("sl_balance", 0),
             "outstanding_prompt", fmsg("outstanding", 0), 0);
    double order_balance = result.order_balance;
    double ledger_balance = result.ledger_balance;
    // The order balance goes first and the ledger balance second; code using the saved amounts
    // depends on that order.
    oi_saved_amounts(&order_balance, &ledger_balance, 2);
  }
}
