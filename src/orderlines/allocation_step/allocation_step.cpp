// The allocation step of a stock line.
#include "src/orderlines/allocation_step/allocation_step.h"

#include "src/cyclor/oi/stock/oi_invoice_stock.h"
#include "src/cyclor/oi/stock/oi_stock_allocation.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/stock/allocation_check.h"

int linestep_allocate(order_ctx* order, line_ctx* line, stock_context* work) {
  const opdet_rec& l = line->line;
  if ((l.line_type[0] | 0x20) == 'b') return 1;
  if (order->mode & order_mode::returned_goods) return 1;
  if (!opdet_stock(l)) return 1;
  // The check of the free stock and the demand question ask the operator
  // before the row's transaction begins; the stock changes are the row's.
  if (order->mode & (order_mode::allocates | order_mode::sales_order)) {
    if (!opdet_bundle_component(l) && !alloc_quantity_check(order, line, &work->row)) return -2;
    const int demand_answer = oi_allocation_demand_question(order, line, work);
    if (!line_transaction_begin()) return -2;
    return oi_allocate_line(order, line, work, allocation_mode::allocate, demand_answer) == 1 ? 1 : -3;
  }
  if (order->mode & order_mode::direct_invoice) {
    if (!line_transaction_begin()) return -2;
    return oi_reverse_line_stock(order, line, work) ? 1 : -3;
  }
  return 1;
}
