// The values and special-price steps of line entry.
#include "src/orderlines/price_steps/price_show_steps.h"

#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/lines/oi_line_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/pricing/prices/discount_display.h"
#include "src/salesledger/customer_internal.h"

// Displays a line's values and quantity breaks around the price steps and keeps a copy of its
// amounts for a later F1. Nothing is asked here, and both steps always report success. The break
// display is shared with the price entry and picks ordered or despatched quantities by the kind of
// entry.
void price_breaks_show(const order_ctx* order, const line_ctx* line) {
  const opdet_rec& row = line->line;
  const bool entry = price_steps_order_entry(order);
  discount_breaks_display(0, 0, entry ? row.unit_qty_ordered : row.unit_qty_despatched,
                          entry ? row.qty_ordered : row.qty_despatched, row.unit_list_price);
}

int linestep_show_values(order_ctx*, line_ctx* line, stock_context* work) {
  line->price_changed = 0;
  oi_get_line_amounts(&line->line, &work->show_values_amounts);
  return 1;
}

int linestep_special_price(order_ctx* order, line_ctx* line, stock_context* work) {
  // Read once before anything is shown, so both displays below follow the same decision.
  const bool prepared = work->details_prepared != 0;
  if (!prepared) oi_line_value_show(order, line, work);
  price_text_block& texts = line_price_texts(*line);
  // The price search stores the percentage negated, so -12.5 becomes 12.5 here. A second run on
  // the same texts would turn it back.
  if (is_special_price_text(texts.list_group[0])) texts.special_pct = -texts.special_pct;
  if (!prepared && !UsingDA0514() && !customer_internal(order->customer_ext)) price_breaks_show(order, line);
  return 1;
}
