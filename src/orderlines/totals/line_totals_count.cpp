// How one order line counts in the order totals.
#include "src/orderlines/totals/line_totals_count.h"

#include "platform/core/values/numbers.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"

namespace {

// With DA0450 off this answers 0 before order->files is touched, so no stock row is looked up.
double volume_of(order_ctx* order, const opdet_rec& row, double quantity) {
  if (!UsingDA0450()) return 0;
  return oi_product_volume(nullptr, order->files->stock, row.warehouse, row.product) * quantity;
}

}  // namespace

// The braces fill line_total_amounts by position, so this list must keep the order of the struct's
// fields. Only cost, weight and volume scale with the quantity passed in; value, taxes and
// allocated quantity are taken from the row as they stand.
line_total_amounts line_amounts_now(order_ctx* order, const line_ctx* line, double quantity) {
  const opdet_rec& row = line->line;
  return {row.value,
          row.value + row.vat_amount + row.svat_amount + (LegalPaperIndia() ? line->line_ext.excise_amount : 0),
          quantity * row.cost,
          quantity * row.weight,
          volume_of(order, row, quantity),
          row.qty_allocated,
          line->line_lp.row.icms_value - line->line_lp.row.icms_disc_value};
}

line_total_amounts line_amounts_before(order_ctx* order, const line_ctx* line, double quantity) {
  const line_summary& old = line->summary;
  return {old.value,
          old.value + old.vat_amount + old.svat_amount + (LegalPaperIndia() ? old.lp_india_amount : 0),
          quantity * old.cost,
          quantity * old.weight,
          volume_of(order, line->line, quantity),
          old.qty_moved,
          old.lp_difference};
}

// The row decides through line_value_for_total how each amount counts, so a caller taking out old
// amounts must pass a row that still carries the old bundle link.
void line_totals_count(order_ctx* order, const opdet_rec& row, const line_total_amounts& a, int sign,
                       bool with_allocated) {
  order_totals& t = *order->totals;
  auto counted = [&](double amount) { return sign * line_value_for_total(&row, amount); };
  t.net_value += counted(a.value);
  t.gross_value += counted(a.gross);
  t.cost += counted(a.cost);
  t.weight += counted(a.weight);
  if (UsingDA0450()) t.volume += counted(a.volume);
  // The new running sum is rounded, not the amount added, so fractions do not pile up as lines go
  // in and out.
  if (with_allocated)
    t.allocated_qty = vemoround(t.allocated_qty + counted(a.allocated), order->currency->qty_decimals, 0);
  if (LegalPaperMode()) t.legal_paper += counted(a.legal_paper);
}
