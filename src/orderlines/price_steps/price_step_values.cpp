// The quantity, value and texts the price steps work out for a line.
#include "src/orderlines/price_steps/price_step_values.h"

#include "src/common/lines/line_discount_pct.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/tax/legal_paper/legal_paper.h"

// Picks the quantity a line is valued on and recomputes that line's money fields and texts in
// place. The mode bit tested here decides which quantity counts, and choosing it also rewrites the
// price basis in the header's legal-paper flags, so asking for the quantity is not a pure read.
// The refresh takes its quantity as an argument and passes one row through the discount, tax and
// text calls.
bool price_steps_order_entry(const order_ctx* order) { return (order->mode & order_mode::sales_order) != 0; }

int order_price_decimals(const order_ctx* order) { return order->currency->stock_value_decimals; }

double price_value_quantity(order_ctx* order, line_ctx* line, const stock_context* work) {
  const opdet_rec& row = line->line;
  opheadl_rec* lp = order->header_lp;
  if (!price_steps_order_entry(order)) {
    if (lp) lp->lp_flags = lp_basis_4(lp->lp_flags);
    return row.unit_qty_despatched;
  }
  // Without a work area the line counts as not on allocation, so the ordered quantity is used.
  const bool on_allocated = work && work->on_allocated;
  if (lp) lp->lp_flags = on_allocated ? lp_basis_1(lp->lp_flags) : lp_basis_2(lp->lp_flags);
  return on_allocated ? row.unit_qty_allocated : row.unit_qty_ordered;
}

void price_value_refresh(order_ctx* order, line_ctx* line, double quantity) {
  opdet_rec& row = line->line;
  const bool legal_paper = LegalPaperMode() != 0;
  if (!legal_paper) line_discount_pct(&row);
  // A zeroed header stands in for an order without a legal-paper header, so line_value_tax still
  // gets a valid pointer.
  opheadl_rec no_header{};
  line_value_tax(&row.value, quantity, row.unit_net_price, &row, order->currency->value_decimals, &line->line_lp.row,
                 order->header_lp ? order->header_lp : &no_header, &line->line_ext);
  if (legal_paper) line_discount_pct(&row);
  oi_price_texts(order->list_unit_price, line->two_units, order->currency, &row, &line_price_texts(*line));
}
