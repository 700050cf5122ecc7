// Whether an order line's product is a configuration.
#include "src/discounts/configuration_line.h"

#include <cstdio>

#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/discounts/configuration_browse.h"

// Looks up the product code, padded to 20 characters, by the first key of the configuration
// headers; credit notes return 0 before any read.
int line_is_configuration(const order_ctx* order, const line_ctx* line) {
  if (order->mode & order_mode::credit_note) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", line->line.product);
  ophdcon_rec row{};
  return FileRead(ophdcon_file, 1, "D", 1, key, 0, &row, 0) ? -1 : 0;
}
