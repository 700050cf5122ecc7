// The supplier-demand change row of a stored line.
#include "src/orderlines/stock/line_demand_change.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/orderlines/upper_calls.h"
#include "src/stock/rows/stock_key.h"
#include "src/release/demand_supply_rows.h"

namespace {

// Finds what changed in a stored line's demand and passes it on as one coded row.
// line_demand_change_write first filters on settings, order mode and demand type, then takes the
// code from line_demand_change_code, which compares the line with its summary. Dates are compared
// as day numbers from ship_day, which bounds its read by the field size and turns an unusable date
// into 0.
long ship_day(const char* text, std::size_t size) {
  const std::string date(text, strnlen(text, size));
  const long day = datchk(date.c_str());
  return day > 0 ? day : 0;
}

}  // namespace

// Only the first difference counts: a line with a new product and a lower quantity gives
// stock_key, not quantity_down.
int line_demand_change_code(const line_ctx* line) {
  const opdet_rec& row = line->line;
  char stock_key[sizeof line->summary.stock_key];
  set_stock_key(stock_key, row.warehouse, row.product);
  if (std::strncmp(stock_key, line->summary.stock_key, sizeof stock_key) != 0) return demand_change::stock_key;
  if (row.qty_ordered > line->summary.qty_ordered) return demand_change::quantity_up;
  if (row.qty_ordered < line->summary.qty_ordered) return demand_change::quantity_down;
  const long now = ship_day(row.crsd, sizeof row.crsd);
  const long before = ship_day(line->summary.ship_date, sizeof line->summary.ship_date);
  // Because a blank date is day 0, clearing a date reads as earlier and filling in a blank one as
  // later.
  if (now < before) return demand_change::date_earlier;
  if (now > before) return demand_change::date_later;
  return 0;
}

void line_demand_change_write(const order_ctx* order, const line_ctx* line) {
  if (!UsingDA0746And0820() || !(order->mode & order_mode::sales_order)) return;
  if (line->line.dt_make_wo[0] != 'C') return;
  const int code = line_demand_change_code(line);
  // The earlier ordered quantity goes along with the code, since the line itself already holds the
  // new one.
  if (code)
    orderlines_upper_calls().write_opdmsup_row(*order->header, order->header_ext, line->line, line->line_ext,
                                               line->summary.qty_ordered, code);
}
