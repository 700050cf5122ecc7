// The free-stock test of an entered line.
#include "src/orderlines/stock/line_free_stock.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/stock/updates/free_stock.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Forward orders, standard orders and quotations are never back-ordered.
bool may_back_order(const order_ctx* order, const stock_context* stock) {
  const char status = order->header->status[0];
  // All conditions must hold: the order has to allow back orders, and a line valued on its
  // allocation is left out whatever the status.
  return order->back_orders == -1 && !stock->on_allocated && status != '1' && status != 'S' && status != 'Q';
}

// The record and the line's flag are set before the screen is considered, so the mark holds even
// where the indicator is not shown.
void mark_back_order(line_ctx* line) {
  line->line.order_line_status[0] = opdet_line_status::back_order;
  line->back_order = -1;
  if (line->alt_form && UsingDA0729()) return;
  putarray(oi_line_form(), "back_ind", line->row, "B", 0);
}

void value_again(order_ctx* order, line_ctx* line, const stock_context* stock) {
  opdet_rec& row = line->line;
  // The basis flag and the quantity below both follow on_allocated; they must agree for the value
  // to be worked out on one basis.
  if (order->header_lp)
    order->header_lp->lp_flags =
        stock->on_allocated ? lp_basis_1(order->header_lp->lp_flags) : lp_basis_2(order->header_lp->lp_flags);
  const double quantity = stock->on_allocated ? row.unit_qty_allocated : row.unit_qty_ordered;
  // Stands in as a zeroed record when the order has no header_lp, so that no null pointer is
  // passed.
  opheadl_rec no_header{};
  line_value_tax(&row.value, quantity, row.unit_net_price, &row, order->currency->value_decimals, &line->line_lp.row,
                 order->header_lp ? order->header_lp : &no_header, &line->line_ext);
}

}  // namespace

void line_free_stock_check(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  const int decimals = order->currency->qty_decimals;
  if (line->reading == -1) value_again(order, line, stock);
  // Cleared before the tests, so a back-order status seen further down was set during this call.
  row.order_line_status[0] = ' ';
  const char type = row.line_type[0];
  const bool component = !blank(row.bundle_link, 1);
  if ((stock->line_kind & line_kind::stock_line) && type != opdet_line_type::bundle &&
      type != opdet_line_type::bundle_alt) {
    const stock_rec& item = stock->row;
    double free = item.qty_in_stock - item.allocated_qty;
    if (UsingDA0481() || UsingDA0558()) free -= free_stock_deduction(stock->reservations[0], stock->reservations[1]);
    // A bundle component is tested with its own quantity added back, and that is taken off again
    // at the end. With 5 free and 8 ordered, free becomes 13, the test here does not mark the
    // line, and 5 is stored.
    if (component) free += row.qty_ordered;
    free = vemoround(free, decimals, 0);
    free += oi_project_reserved(stock->key, line->project_text);
    if (order->inspection && order->inspection[0] == 'F') free = vemoround(free - item.inspection_qty, decimals, 0);
    // What this stored line moved earlier on the same stock key is given back before the
    // comparison.
    if (line->reading == -1 && line->summary.line_type[0] == opdet_line_type::stock &&
        std::strncmp(line->summary.stock_key, stock->key, 22) == 0)
      free += line->summary.qty_moved;
    stock->free_qty = free;
    if (may_back_order(order, stock) && row.qty_ordered > free) mark_back_order(line);
    // Compares what is left after this line: 50 free less 45 ordered leaves 5, which warns at a
    // re-order level of 20. A line already marked as back-ordered gives no warning.
    if (row.order_line_status[0] != opdet_line_status::back_order && item.reorder_level > free - row.qty_ordered &&
        !(line->alt_form && UsingDA0729()))
      fpopmsg("below_reorder", stock->key, 0);
    if (component) stock->free_qty = vemoround(free - row.qty_ordered, decimals, 0);
  }
  // Stands outside the stock block, so it also reaches bundle lines and lines without stock
  // control: 10 ordered with 6 allocated is marked.
  if (row.order_line_status[0] != opdet_line_status::back_order && may_back_order(order, stock) &&
      row.qty_ordered > row.qty_allocated)
    mark_back_order(line);
}
