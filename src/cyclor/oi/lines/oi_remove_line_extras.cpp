// Removing what discounts generated for an order line.
#include <cstdio>

#include "src/cyclor/oi/lines/oi_remove_line.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/upper_calls.h"

// Generated lines go before the charges, so a negative result can return with the charges
// untouched. Both calls find the line by the first 14 characters of order_no.
int oi_remove_line_extras(order_ctx* order, const line_ctx* line, int document_flags, int* back_orders) {
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%.14s", line->line.order_no);
  if (oi_upper_calls().free_qty_lines_delete(line_key, 0, document_flags, back_orders, order) < 0)
    return 0;
  oi_upper_calls().line_discount_charges_delete(line_key);
  return -1;
}
