// The row of line entry kept before its store or erasure, and put back.
#include "src/orderlines/line_steps/line_row_snapshot.h"

#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/orderlines/stock/allocation_check.h"
#include "src/orderlines/upper_calls.h"

// Everything is copied by value, so later changes to the row do not reach the snapshot. The header
// must exist; totals and counts that the order lacks are kept as zero. The switch is called with
// -1 to ask its state, and with 0 or 1 to set it.
before_storing row_as_it_stands(const order_ctx* order, const line_ctx* line, const stock_context* work) {
  return {*line,
          *work,
          *order->header,
          order->totals ? *order->totals : order_totals{},
          order->open_lines ? *order->open_lines : 0,
          order->back_order_lines ? *order->back_order_lines : 0,
          orderlines_upper_calls().disc_recalc_switch(-1) != 0};
}

bool put_row_back(const before_storing& before, order_ctx* order, line_ctx* line, stock_context* work) {
  *line = before.line;
  *work = before.work;
  *order->header = before.header;
  // Only what the order has is written back, matching the zeros kept for the rest.
  if (order->totals) *order->totals = before.totals;
  if (order->open_lines) *order->open_lines = before.open_lines;
  if (order->back_order_lines) *order->back_order_lines = before.back_order_lines;
  orderlines_upper_calls().disc_recalc_switch(before.discounts_recalculated ? 1 : 0);
  // Tested on the restored line and work, so it must follow the copies above.
  const bool stock_locked_at_entry = opdet_stock(line->line) && !work->no_update && work->key[0] != '\0' &&
                                     work->key[0] != ' ' && order->modules && order->modules->stock &&
                                     !MasterOrDA0651() && stock_lock_at_entry();
  // Where no lock was due the row counts as put back.
  return !stock_locked_at_entry || oi_lock_stock(order->files->stock, &work->row, work->key, 1) == 1;
}
