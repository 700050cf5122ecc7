// The free-quantity formula's figure, the separate works-order allocation
// switch and the field that holds works-order allocations.
#include "src/stock/free_qty_formula.h"

#include <cstring>

#include "platform/core/unaligned.h"
#include "src/cyclor/oi/stock_context.h"
#include "src/datafile/syskeys.h"

namespace {

// A letter outside the list gives 0, so it leaves the figure unchanged whatever its sign.
double letter_quantity(char letter, const stock_rec& row) {
  switch (letter) {
    case 'A':
      return row.allocated_qty + (bm_special_allocs_on() ? BlankDoubleZero(&row.worder_allocations) : 0.0);
    case 'B': return row.back_order_qty;
    case 'D': return row.on_order_qty;
    case 'F': return row.forward_order_qty;
    case 'P': return row.qty_in_stock;
    case 'U': return row.inspection_qty;
    // With 40 awaiting inspection and a percentage of 25, Y gives 10.
    case 'Y': return row.inspection_qty * row.y_percentage / 100.0;
    default: return 0.0;
  }
}

}  // namespace

int bm_special_allocs_on() {
  static const int on = std::strcmp(SysKeyValue("BMSPALLOCS", "10"), "YES") == 0 ? 1 : 0;
  return on;
}

double BlankDoubleZero(const double* value) {
  static const char blanks[sizeof(double)] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // The bytes are compared before the value is loaded: eight blanks read as a double are a tiny
  // number, not 0.
  return std::memcmp(value, blanks, sizeof blanks) == 0 ? 0.0 : load_unaligned(value);
}

unaligned_ptr<double> WorksOrderAllocField(stock_rec* stock) {
  if (!bm_special_allocs_on()) return &stock->allocated_qty;
  // The cleaned value is stored back, so that a caller's addition starts from a real number.
  stock->worder_allocations = BlankDoubleZero(&stock->worder_allocations);
  return &stock->worder_allocations;
}

// The signs run parallel to the letters, and any sign but "-" adds. Letters "PAD" with signs "+-+"
// on 100 in stock, 30 allocated and 20 on order give 90.
double calculated_free_qty(const char* letters, const char* signs, const stock_context* stock) {
  double figure = 0.0;
  for (std::size_t i = 0; letters[i] != '\0'; ++i) {
    const double quantity = letter_quantity(letters[i], stock->row);
    figure += signs[i] == '-' ? -quantity : quantity;
  }
  return figure;
}
