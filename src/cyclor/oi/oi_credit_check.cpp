// The customer credit position of an order.
#include "src/cyclor/oi/oi_credit_check.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/common/range_filter.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/credit_item_share.h"
#include "src/salesledger/customer_read.h"

namespace {

constexpr int kCustomerCreditExtension = 265;  // slcustc.m: the credit-item flag
constexpr double kNoCreditCheck = -2;
constexpr double kAccountStopped = -1;

// Cuts or pads an account to exactly 8 characters, so "AB1" becomes "AB1" and five spaces.
// Accounts compared through it match whatever their trailing spaces, and the result also serves as
// the start of an item key.
std::string account_key(const char* account) {
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  return key;
}

// Reads the customer row exactly (with its credit extension under DA0417).
CustomerRead read_credit_customer(int handle, const char* account, slcust_rec* row, slcust_xstruct* extension) {
  return UsingDA0417() ? read_customer(handle, account, row, extension, kCustomerCreditExtension)
                       : read_customer(handle, account, row);
}

// The share is cut to whole units before the test, so an item with 0.75 or -0.99 left is not
// dated, although oi_credit_check has already added it to the ledger balance.
bool dated_item(const slitem_rec& item, double share) {
  return credit_item_aged(item, UsingDA0417() != 0) && static_cast<long>(share) != 0;
}

// With a limit of -2 the prompts and amounts are blanked and the three text buffers keep what they
// held, so a caller must not read them as fresh amounts in that case.
void show_position(double limit, double ledger, double orders, char* limit_text, char* ledger_text,
                   char* order_text, const char* amount_format) {
  if (limit == kNoCreditCheck) {
    putfield("main", "cr_limit_prompt", fmsg("no_credit_check", 0), "credit_limit", "",
             "sl_bal_prompt", "", "sl_balance", "", "outstanding_prompt", "",
             "outstanding_balance", "", 0);
    oi_saved_amounts(nullptr, nullptr, 0);
    return;
  }
  std::snprintf(limit_text, 32, amount_format, limit);
  std::snprintf(ledger_text, 32, amount_format, ledger);
  std::snprintf(order_text, 32, amount_format, orders);
  putfield("main", "cr_limit_prompt", fmsg("credit_limit", 0), "credit_limit", limit_text,
           "sl_bal_prompt", fmsg("sl_balance", 0), "sl_balance", ledger_text, "outstanding_prompt",
           fmsg("outstanding", 0), "outstanding_balance", order_text, 0);
  oi_saved_amounts(&orders, &ledger, 2);
}

}  // namespace

// The order balance comes from the customer row, the ledger balance from a walk over the open
// items, and the limit from the order header. After its reset to 0, over_limit is only ever raised
// to 1, so a later test cannot undo an earlier one. With a check_switch other than -1 the figures
// are still worked out and shown, but over_limit stays 0.
int oi_credit_check(int customer_handle, ophead_rec* header, slcust_rec* customer,
                    double counted_value, int* over_limit, double* ledger_balance, int check_switch,
                    int item_handle, char* item_key, long* last_item_day, long oldest_allowed_day,
                    char* limit_text, char* ledger_text, char* order_text,
                    const char* amount_format, int include_orders, double new_value,
                    slitem_rec* item, const char* dating, int statement_switch,
                    const char* previous_account) {
  slcust_xstruct extension{};
  double order_balance = 0;
  int customer_status = dbstatus::ok;  // a customer read that failed
  // Every read goes into the same customer row. A failure is kept in customer_status even when a
  // later read succeeds, so it still reaches the test after the stopped-account check.
  const auto read = [&](const char* account, slcust_xstruct* row_extension) {
    const CustomerRead result = read_credit_customer(customer_handle, account, customer, row_extension);
    if (result == CustomerRead::failed) customer_status = *Geterrcode();
    return result == CustomerRead::found;
  };
  if (read(header->customer, &extension)) order_balance = customer->order_balance;
  if (statement_switch && !blank(header->customer_stat, 8)) {
    slcust_xstruct statement_extension{};
    if (read(header->customer_stat, &statement_extension)) order_balance = customer->order_balance;
    // The statement account's row has just replaced the customer's, so the order's own customer is
    // read again. The caller gets that row back, and the credit flag used below comes from its
    // extension.
    read(header->customer, &extension);
  }
  // Without this the order would count twice once new_value is added: a balance of 1000 that
  // includes this order's 200 becomes 800, and a new value of 250 then makes 1050, not 1250.
  if (previous_account[0] == '\0' ||
      account_key(header->customer) == account_key(previous_account))
    order_balance -= counted_value;

  const double limit = header->customer_amount;
  *over_limit = 0;
  *ledger_balance = 0;
  if (check_switch == -1 && limit == kAccountStopped) *over_limit = 1;
  // A customer that cannot be read cannot clear the order: it is held, as
  // over its limit, and the failure is the document's.
  if (customer_status != dbstatus::ok && !row_read(customer_status, "customer of the credit check") &&
      check_switch == -1 && limit != kNoCreditCheck)
    *over_limit = 1;

  if (limit != kNoCreditCheck) {
    const bool settlement_off = SysKeyYes("OPSLCRED", "00") != 0;
    const char credit_flag = extension.cop_credit_check[0];
    // The items are those of the header's statement account, whatever statement_switch says; the
    // switch affects only the order balance.
    const std::string account = account_key(header->customer_stat);
    // The filter stays on the item handle until dbi_clrfltr after the loop, so any new way out of
    // this block must clear it too.
    set_range_filter(item_handle, "open_indicator", "O", "O");
    std::snprintf(item_key, 121, "%s", account.c_str());
    // Positions on the account without fetching a row. The key holds the account alone, so finding
    // no exact match is expected, and only a real read failure keeps the loop from starting.
    int status = ARead(item_handle, 1, item_key, 1, 0, nullptr, 0);
    while (!read_failed(status) && (status = ARead(item_handle, 2, item_key, 1, 0, item, sizeof *item)) >= 0 &&
           std::strncmp(item->account, account.c_str(), 8) == 0) {
      double share = 0;
      // An item without a share counts neither in the balance nor in the age test.
      if (!credit_item_share(*item, UsingDA0417() != 0, credit_flag, settlement_off, &share)) continue;
      *ledger_balance += share;
      if (!dated_item(*item, share)) continue;
      *last_item_day = datchk(dating[0] == 'I' ? item->invoice_date : item->due_date);
      if (check_switch == -1 && *last_item_day < oldest_allowed_day) *over_limit = 1;
    }
    // A ledger that cannot be read cannot clear the order: it is held, as
    // over its limit, and the failure is the document's.
    if (!row_read(status, "customer's ledger items") && check_switch == -1) *over_limit = 1;
    dbi_clrfltr(item_handle);
  }

  show_position(limit, *ledger_balance, order_balance, limit_text, ledger_text, order_text,
                amount_format);
  // A limit of 0 sets no ceiling. With a limit of 1000, a ledger of 700, a new value of 150 and
  // open orders of 200, the exposure is 850 and passes, but with include_orders it is 1050 and the
  // order is over. An exposure equal to the limit passes.
  if (check_switch == -1 && limit > 0) {
    double exposure = *ledger_balance + new_value;
    if (include_orders) exposure += order_balance;
    if (exposure > limit) *over_limit = 1;
  }
  scrflush(0);
  return 0;
}
