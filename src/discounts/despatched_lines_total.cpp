// The despatched value of an order's lines.
#include "src/discounts/despatched_lines_total.h"

#include <cstdio>
#include <cstring>

#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"

// Pads the order number to ten characters, positions the key there and reads on, adding up values
// until a read fails or another order's line appears; an order without lines gives 0.
double despatched_lines_total(const char* order_no, int opdet_handle) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", order);
  double total = 0;
  ARead(opdet_handle, 1, key, 1, 0, nullptr, 0);  // positions at the order's first line
  for (;;) {
    opdet_rec line{};
    if (ARead(opdet_handle, 2, key, 1, 0, &line, sizeof line) < 0) break;
    // Key order keeps an order's lines together, so the first different number ends the sum.
    if (std::strncmp(line.order_no, order, 10) != 0) break;
    if (line.line_type[0] == 'C' || line.qty_despatched == 0) continue;
    total += line_value_for_total(&line, line.value);
  }
  return total;
}
