// Which order lines take part in discounts, and removing a line's discounts.
#include "src/discounts/charges/line_discounts.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/order_context.h"
#include "src/discounts/free_lines/free_qty_lines.h"
#include "src/discounts/line_history.h"
#include "src/pricing/costing/warehouse_costing.h"
#include "src/cyclor/oi/upper_calls.h"
#include "src/orderlines/upper_calls.h"

void line_discount_charges_delete(const char* line_key) {
  LinkedList* classes = CGCreateClassList();
  CGAddClass(classes, "DISC");
  // Discounts left behind would be taken for the next line of that key.
  if (CGRepDeleteMaster('Y', classes, "OPORD", line_key) < 0)
    row_changed(file_status(0), "discounts of the order line");
  CGFreeClassList(classes);
}

int line_discounts_remove(order_ctx* order, const line_ctx* line, int document_flags, int* back_orders) {
  char line_key[15];
  std::snprintf(line_key, sizeof line_key, "%.14s", line->line.order_no);
  if (free_qty_lines_delete(line_key, 0, document_flags, back_orders, order) < 0) return 0;
  line_history_delete(line_key);
  line_discount_charges_delete(line_key);
  return -1;
}

int line_takes_discount(const opdet_rec* line) {
  char key[15];
  std::snprintf(key, sizeof key, "%.14s", line->order_no);
  if (line_history_exists(key)) return 0;
  switch (line->line_type[0]) {
    case opdet_line_type::stock:
      return opdet_bundle_component(*line) ? 0 : 1;
    case opdet_line_type::service:
    case opdet_line_type::bundle:
      return 1;
    default:
      return 0;
  }
}

namespace {
// Provided to the order-input library: the discount charges of a line erased.
[[maybe_unused]] const bool line_discount_charges_delete_provided_to_oi =
    oi_upper_calls().line_discount_charges_delete.provide(line_discount_charges_delete);
}  // namespace

namespace {
// Provided to the order lines: the discounts of a line removed.
[[maybe_unused]] const bool line_discounts_remove_provided_to_orderlines =
    orderlines_upper_calls().line_discounts_remove.provide(line_discounts_remove);
}  // namespace
