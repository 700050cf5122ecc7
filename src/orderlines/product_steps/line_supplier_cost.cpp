// Supplier cost prices of the stock lines entered on an order.
#include "src/orderlines/product_steps/line_supplier_cost.h"

#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/pricing/costing/cost_prices.h"

namespace {

// Prices a new stock line, through the order's own rate or, with DA0398, through a supplier
// costing kept on the line. line_supplier_cost_found must run first: it stores the rate, lookup
// and record, and this helper puts them together again for line_stock_prices. A field added to one
// side of that exchange is needed on the other too.
supplier_costing line_costing(const line_ctx* line) {
  supplier_costing costing;
  costing.rate = line->cos_data.rate;
  costing.lookup = line->cos_data.lookup;
  costing.record = line->cos_rate;
  return costing;
}

}  // namespace

supplier_cost_terms order_supplier_terms(const order_ctx* order) {
  const currency_ctx& c = *order->currency;
  return {c.base_currency, c.currency_code, c.sl_year, c.sl_curr_type, c.sl_period, c.local_decimals};
}

bool line_supplier_cost_found(order_ctx* order, line_ctx* line) {
  if (!UsingDA0398()) return true;
  char warehouse[3] = {line->line.warehouse[0], line->line.warehouse[1], '\0'};
  supplier_costing costing;
  const bool found = supplier_cost_find(warehouse, order_supplier_terms(order), 3, nullptr, &costing) != 0;
  // Stored before the answer is acted on, so a failed lookup also replaces the values of an
  // earlier warehouse.
  line->cos_data.rate = costing.rate;
  line->cos_data.lookup = costing.lookup;
  line->cos_rate = costing.record;
  return found;
}

void line_stock_prices(order_ctx* order, line_ctx* line, const stock_rec& stock) {
  opdet_rec& l = line->line;
  l.list_price = l.net_price = stock.selling_price;
  l.cost = stock_unit_cost(&stock, order->cost_types, order->customer_ext);
  // The early return keeps the two conversions apart, so no amount goes through both rates.
  if (!UsingDA0398()) {
    line_prices_to_order_currency(order, line, false);
    return;
  }
  supplier_costing costing = line_costing(line);
  const int decimals = order->currency->value_decimals;
  // The stock unit cost goes in and the supplier's cost comes out, and this must precede the
  // conversion of l.cost below.
  l.cost = supplier_unit_cost(costing, stock, l.cost, order_cost_date(order->header), decimals);
  l.list_price = supplier_cost_convert(costing, l.list_price, decimals);
  l.net_price = supplier_cost_convert(costing, l.net_price, decimals);
  l.cost = supplier_cost_convert(costing, l.cost, decimals);
}
