// The free-quantity formula's figure.
#include "src/stock/updates/free_qty_formula.h"

#include <cstring>

#include "src/cyclor/oi/stock_context.h"

namespace {

double letter_quantity(char letter, const stock_rec& row) {
  switch (letter) {
    case 'A':
      return row.allocated_qty + (SeparateWoAllocs() ? WoAllocValue(&row) : 0.0);
    case 'B': return row.back_order_qty;
    case 'D': return row.on_order_qty;
    case 'F': return row.forward_order_qty;
    case 'P': return row.qty_in_stock;
    case 'U': return row.inspection_qty;
    case 'Y': return row.inspection_qty * row.y_percentage / 100.0;
    default: return 0.0;
  }
}

}  // namespace

double calculated_free_qty(const char* letters, const char* signs, const stock_context* stock) {
  double figure = 0.0;
  for (std::size_t i = 0; letters[i] != '\0'; ++i) {
    const double quantity = letter_quantity(letters[i], stock->row);
    figure += signs[i] == '-' ? -quantity : quantity;
  }
  return figure;
}
