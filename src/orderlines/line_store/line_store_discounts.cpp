// The discount steps of storing an order line.
#include "src/orderlines/line_store/line_store_discounts.h"

#include <cstdio>

#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/upper_calls.h"

void line_store_foc_back_order(order_ctx* order) {
  order->foc_back_order = (order->mode & order_mode::sales_order) && order->header->status[0] != '1' &&
                                  UsingDA0514() && UsingProject("DA0283") && UsingProject("DA0546")
                              ? 1
                              : 0;
}

void line_store_discounts_removed(order_ctx* order, const line_ctx* line) {
  if (UsingDA0514())
    orderlines_upper_calls().line_discounts_remove(order, line, static_cast<int>(order->mode), order->back_order_lines);
}

void line_store_free_lines(order_ctx* order, line_ctx* line, bool new_line) {
  if (!UsingDA0514()) return;
  if (!new_line && !orderlines_upper_calls().disc_recalc_switch(-1)) return;
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%.14s", line->line.order_no);
  // Old free lines that could not be taken away are kept, and no second set
  // is made beside them; recalculation stays on for the next store.
  if (!new_line && orderlines_upper_calls().free_qty_lines_delete(line_key, 0, static_cast<int>(order->mode),
                                                                  order->back_order_lines, order) < 0)
    return;
  int created = 0;
  orderlines_upper_calls().free_qty_lines_create(order, line_key, line->line.warehouse, &created, 0, &line->last_line,
                                                 nullptr, 0);
  orderlines_upper_calls().disc_recalc_switch(0);
}
