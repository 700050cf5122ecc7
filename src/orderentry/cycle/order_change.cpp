// A change of the order stored whole with its header, totals and balance.
#include "src/orderentry/cycle/order_change.h"

#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/screen/popups.h"
#include "src/orderentry/credit/order_balance.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/orderentry/frame/order_selection.h"
#include "src/orderentry/header/order_header_transport.h"
#include "src/orderentry/header/order_header_write.h"
#include "src/orderentry/lines/order_lines_stage.h"

bool order_value_settled(order_cycle* c, double* value) {
  // The recount comes first because both the value handed back and the balance difference are
  // taken from the fresh totals.
  order_totals_recount(c);
  *value = c->totals.net_value;
  if (!sales_mode(*c)) return true;
  const ophead_rec& h = c->order->header;
  // Only the difference is posted: an order counted at 100 and now worth 130 adds 30.
  // counted_value itself moves in commit(), once the transaction stands, so a rolled-back change
  // is measured from the old figure again.
  return order_balance_add(cycle_customer_handle(), order_balance_account(h, c->settings->statement_orders),
                           c->totals.net_value - c->counted_value);
}

void order_as_stored(order_cycle* c) {
  // The header read again holds the stored planning level.
  c->planning_level_pending = false;
  // Without the header the totals in memory stay as they were.
  if (lock_order_header(c) >= 0) order_totals_recount(c);
}

void order_change_refused(order_cycle* c) {
  entry_document_refused(c->order->number);
  order_as_stored(c);
}

order_change::order_change(order_cycle* c) : c_(c) {
  open_ = dbi_beginx() >= 0;
  if (!open_) order_change_refused(c_);
}

order_change::~order_change() {
  // commit() and abandon() both clear open_, so this acts only on a change left without either,
  // such as an early return.
  if (open_) dbi_abortx();
}

void order_change::fail(const char* why) {
  if (open_) dbi_failx(why);
}

void order_change::abandon() {
  if (!open_) return;
  open_ = false;
  dbi_abortx();
  order_as_stored(c_);
}

bool order_change::commit() {
  if (!open_) return false;
  double value = 0;
  bool stored = order_value_settled(c_, &value);
  if (stored) {
    // Follows the recount, so that the header is written with its new totals.
    const int status = rewrite_order_header(c_);
    if (status < 0) {
      const std::string why = "the order's header could not be stored (" + std::to_string(status) + ")";
      dbi_failx(why.c_str());
      stored = false;
    }
  }
  release_order_locks();
  open_ = false;
  // Marks the transaction failed so that the commit below cannot succeed; a reason already
  // recorded is kept.
  if (!stored && !dbi_failedx()) dbi_failx("the order could not be stored");
  if (dbi_commitx() >= 0) {
    c_->counted_value = value;
    c_->purchase_links_dropped = false;
    planning_level_stored(c_);
    // The order stays the operator's until its cycle ends.
    lock_order_header(c_);
    return true;
  }
  order_change_refused(c_);
  return false;
}
