// Free quantity of a stock row.
#include "src/stock/free_stock.h"

#include <cstdio>
#include <cstring>

#include "platform/core/numbers.h"
#include "src/common/unit_conversion.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock_context.h"
#include "src/datafile/module_switches.h"
#include "src/datafile/syskeys.h"
#include "src/datafile/using_da.h"

// Keeps the rule for free stock in one unrounded function, which the order line and the look-up
// text both start from and round to their own decimals.
double stock_row_free(const stock_rec& row) {
  double free = row.qty_in_stock - row.allocated_qty;
  if (SysKeyValue("STINSPECT", "10")[0] == 'F') free -= row.inspection_qty;
  return free;
}

void free_stock_qty(order_ctx* order, line_ctx* line, stock_context* stock) {
  const stock_rec& row = stock->row;
  double free = stock_row_free(row);
  // The row's allocated quantity already holds this line's share, so it is given back: 10 in
  // stock, 8 allocated, 3 of them by this line, gives 2 + 3 = 5.
  if (line->reading && std::memcmp(line->summary.stock_key, row.warehouse, 22) == 0)
    free += line->summary.qty_moved;
  stock->free_qty = vemoround(free, order->currency->qty_decimals, 0);
}

double free_stock_deduction(double project_reservation, double reservation) {
  // Project reservations are tested first, so they win when both features are on.
  if (UsingDA0558()) return project_reservation;
  if (UsingDA0481()) return reservation;
  return 0;
}

void free_stock_figures(char* text, const stock_rec* row) {
  const bool by_unit = SysKeyYes("OPMULTUNIT", "10") != 0;
  const int decimals = unit_decimals(by_unit, row->unit, nullptr, row->qty_decimals, SysKeyInt("STQTYDEC", "10"));
  // The text needs 21 bytes; a longer number is cut at 20 characters.
  std::snprintf(text, 21, "%-20.*f", decimals, vemoround(stock_row_free(*row), decimals, 0));
}
