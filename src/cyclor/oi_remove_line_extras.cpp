// Removing what discounts generated for an order line.
#include <cstdio>

#include "src/charges/charge_repository.h"
#include "src/cyclor/oi_remove_line.h"
#include "src/cyclor/order_context.h"
#include "src/discounts/free_qty_lines.h"

// Deletes the free-quantity lines kept under the line's key, then its "DISC" charges. The order
// matters: if the first step fails the result is 0 and the charges stay; -1 means both steps were
// run.
int oi_remove_line_extras(order_ctx* order, line_ctx* line, stock_context* stock, int document_flags,
                          int* back_orders) {
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%.14s", line->line.order_no);
  if (free_qty_lines_delete(line_key, 0, document_flags, back_orders, order, line, stock) < 0) return 0;
  CGClassList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  CGRepDeleteMaster('Y', classes, "OPORD", line_key);
  CGFreeClassList(classes);
  return -1;
}
