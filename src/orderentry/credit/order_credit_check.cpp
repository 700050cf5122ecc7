// The credit check of a sales order, its status and the credit override.
#include "src/orderentry/credit/order_credit_check.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/datafile/allowed_keys.h"
#include "src/cyclor/oi/oi_credit_check.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderlines/order_status_text.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/credit/customer_credit.h"

namespace {

// Decides whether an order is stopped for credit, shows the figures and moves its status
// accordingly. completion_credit_status starts order_credit_check, which leaves its verdict in
// credit_stopped and the balance in outstanding; status_after_credit_check then turns the verdict
// into a status, and the operator may lift the hold where the settings allow it. The check itself
// takes one of two routes: CheckCustomerCredit under general credit control, otherwise
// oi_credit_check with the customer's ledger items.
bool general_credit_control(const order_cycle& c) {
  return c.settings->credit_general || (UsingProject("DA0417") && UsingProject("DA0799"));
}

void show_status(const order_cycle& c) {
  const ophead_rec& h = c.order->header;
  show_order_status("main", h.status, c.run->mode->word, h.hold_indicator);
}

}  // namespace

void credit_limit_show(const ophead_rec& header, const slcust_rec& customer, double outstanding,
                       const char* value_format) {
  // An amount of -2 marks a customer without a credit check: prompts and figures are blanked, so
  // none stay from an earlier display, and a message replaces them.
  if (header.customer_amount == -2) {
    putfield("main", "cr_limit_prompt", "", "credit_limit", "", "sl_bal_prompt", "", "sl_balance", "",
             "outstanding_prompt", "", "outstanding_balance", "", "cr_limit_message", fmsg("no_credit_check", 0), 0);
    return;
  }
  char limit[32], balance[32], ledger[32];
  std::snprintf(limit, sizeof limit, value_format, header.customer_amount);
  std::snprintf(balance, sizeof balance, value_format, outstanding);
  std::snprintf(ledger, sizeof ledger, value_format, customer.order_balance);
  putfield("main", "cr_limit_prompt", fmsg("credit_limit", 0), "credit_limit", limit, "sl_bal_prompt",
           fmsg("sl_balance", 0), "sl_balance", ledger, "outstanding_prompt", fmsg("outstanding", 0),
           "outstanding_balance", balance, "cr_limit_message", "", 0);
}

void order_credit_check(order_cycle* c, double counted_value) {
  ophead_rec& h = c->order->header;
  const double value = c->totals.net_value;
  if (general_credit_control(*c)) {
    const int result = CheckCustomerCredit(h.customer, h.customer_stat, value, &c->outstanding, counted_value);
    // Being over the limit and being stopped both hold the order; the later steps do not tell them
    // apart.
    c->credit_stopped = result == credit_result::over || result == credit_result::stopped;
    credit_limit_show(h, c->customer, c->outstanding, c->currency.value_format);
    return;
  }
  // The value counted comes off the balance unless it is held by another
  // account than the one the order now names (a customer changed on the
  // forms and not yet stored).
  const bool counted_elsewhere =
      field_text(c->counted_account, 8) != field_text(order_balance_account(h, c->settings->statement_orders), 8);
  int over = 0;
  char item_key[121] = "";
  long last_item_day = 0;
  char limit_text[32], ledger_text[32], order_text[32];
  slitem_rec item{};
  // The last argument names the other account only when the counted value sits there; an empty
  // string means it belongs to the account being checked.
  oi_credit_check(cycle_customer_handle(), &h, &c->customer, counted_value, &over, &c->outstanding, -1,
                  FileHandle(slitem_file_no, 1), item_key, &last_item_day, c->settings->oldest_credit_day,
                  limit_text, ledger_text, order_text, c->currency.value_format,
                  c->settings->outstanding_orders ? 1 : 0, value, &item, c->settings->credit_dating,
                  c->settings->statement_orders ? 1 : 0, counted_elsewhere ? c->counted_account : "");
  c->credit_stopped = over != 0;
}

// A stopped order goes from '5' to '2' or from '4' to '3', and a passed one the opposite way.
// Under trelka '6' also becomes '2', but a pass turns '2' into '5', so the '6' cannot be recovered
// from the status alone.
char status_after_credit_check(char status, bool stopped, bool trelka) {
  if (stopped) {
    if (status == '5' || (trelka && status == '6')) status = '2';
    if (status == '4') status = '3';
    return status;
  }
  if (status == '2') return '5';
  if (status == '3') return '4';
  return status;
}

void completion_credit_status(order_cycle* c) {
  ophead_rec& h = c->order->header;
  // Kept from before the check, because a '2' afterwards no longer shows whether the order came
  // from '5' or '6'.
  const char before = h.status[0];
  order_credit_check(c, c->counted_value);
  h.status[0] = status_after_credit_check(h.status[0], c->credit_stopped, c->settings->trelka);
  show_status(*c);
  // Only a held order, '2' or '3', is offered the override, including one that was already held
  // before this check.
  if (!c->settings->credit_override || (h.status[0] != '2' && h.status[0] != '3')) return;
  fkeys(fmsg("list_4", 0), 0);
  allowkey(fkey::accept, fkey::abandon, 0);
  WRecordSourceLocation("GETKEY", "order_credit_check", __LINE__);
  const int key = getkey(1);
  if (key != fkey::accept) return;
  // The override returns '2' to '5' and '3' to '4', except that a trelka order which came in as
  // '6' gets its '6' back. credit_stopped stays set, so the verdict remains known beside the
  // override.
  if (c->settings->trelka && before == '6')
    h.status[0] = '6';
  else
    h.status[0] = h.status[0] == '2' ? '5' : '4';
  c->credit_override_taken = true;
  show_status(*c);
}
