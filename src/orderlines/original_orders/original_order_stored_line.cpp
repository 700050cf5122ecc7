// The cross-reference row of a stored order line.
#include "src/orderlines/original_orders/original_order_stored_line.h"

#include <cstdio>

#include "src/orderlines/original_orders/original_order_links.h"
#include "src/cyclor/oi/upper_calls.h"

int orig_link_store(const order_ctx* order, const opdet_rec& line, const char* section, int kind) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%.14s", line.order_no);
  char order_no[sizeof order->header->order_no + 1];
  std::snprintf(order_no, sizeof order_no, "%.10s", order->header->order_no);
  const int status_flag = line.bundle_link[0] == 'B' ? 0 : -1;
  return orig_link_write(kind, order->files->oporigx, key, order_no, key, order->files->opsect, section,
                         status_flag);
}

namespace {
// Provided to the order-input library: the original-order link of a stored line.
[[maybe_unused]] const bool orig_link_store_provided_to_oi = oi_upper_calls().orig_link_store.provide(orig_link_store);
}  // namespace
