// The quantity of an order line still to pick.
#include "src/despatch/picking/lines/line_pick_quantity.h"

#include <cstring>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

// Works out what is left to pick on a line, any back-ordered part being included in the result and
// also reported in back_qty. With 10 ordered, 6 allocated and 2 despatched, "ORDER" gives 8 with
// back_qty 4, and no rule gives 4.
double line_pick_quantity(const opdet_rec& line, const opdet_xstruct& ext, const char* back_rule,
                          double* back_qty) {
  *back_qty = 0.0;
  const double outstanding = line.qty_allocated - line.qty_despatched;
  if (back_rule && std::strcmp(back_rule, "LINES") == 0) {
    // A pick quantity of zero or less adds nothing, and back_qty stays 0.
    if (ext.dtpick > 0.0) {
      *back_qty = ext.dtpick;
      return outstanding + ext.dtpick;
    }
  } else if (back_rule && std::strcmp(back_rule, "ORDER") == 0) {
    *back_qty = line.qty_ordered - line.qty_allocated;
    return line.qty_ordered - line.qty_despatched;
  }
  return outstanding;
}
