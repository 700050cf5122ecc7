// The order context the load hands to the order-input library's bundle
// routines for the order it is building.
#include "src/cyclor/load/order_load_state.h"

// Nearly all the run's rows are lent by address, not copied: the context must not outlive run, and
// a header or currency changed later by head_rtn shows through it.
order_ctx load_order_context(order_load_state& run) {
  order_ctx order{};
  // Totals start from zero at each call, and earlier contexts of the same run point at this same
  // record, so a new context also clears theirs.
  run.totals = order_totals{};
  order.header = &run.header;
  order.customer = &run.customer;
  order.currency = &run.currency;
  order.files = &run.files;
  order.modules = &run.modules;
  order.totals = &run.totals;
  // Set once per run from the load mode: 'I' gives load_invoices, 'O' load_orders.
  order.mode = run.mode_word;
  order.unit_mode = run.settings.unit_mode;
  order.back_orders = run.settings.back_orders;
  order.list_unit_price = run.settings.list_unit_price;
  order.folio = run.settings.folio;
  order.order_discount = run.settings.order_discount;
  order.back_order_lines = &run.back_order_lines;
  order.open_lines = &run.open_lines;
  order.period_dates = run.period_dates;
  order.cost_method = run.settings.lifo_fifo;
  order.demand_mode = run.settings.demand_mode;
  order.cost_types = run.settings.cost_types;
  order.inspection = run.settings.inspect;
  order.data_dir = run.settings.op_dir;
  order.price_point = run.settings.price_point;
  order.header_ext = &run.header_ext;
  order.customer_ext = &run.customer_ext;
  return order;
}
