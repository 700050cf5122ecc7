// The free quantity of an order line's stock row.
#include "src/cyclor/oi/stock/line_free_qty.h"

#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/stock/updates/free_stock.h"

void free_stock_qty(order_ctx* order, line_ctx* line, stock_context* stock) {
  const stock_rec& row = stock->row;
  double free = stock_row_free(row, stock->reservations[0], stock->reservations[1]);
  const line_summary& amended = line->summary;
  // These test the line as it stood before editing, so its old quantity counts only against the
  // row it came from: 5 free and 3 moved give 8, but 5 once the stock key has changed.
  if (line->reading && amended.line_type[0] == opdet_line_type::stock &&
      std::memcmp(amended.stock_key, row.warehouse, 22) == 0 && std::strncmp(amended.unit, "*value", 6) != 0)
    free += amended.qty_moved;
  // Rounding comes last so the added quantity is covered too.
  stock->free_qty = vemoround(free, order->currency->qty_decimals, 0);
}
