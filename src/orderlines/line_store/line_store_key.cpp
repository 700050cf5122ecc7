// The key under which the store puts a line.
#include "src/orderlines/line_store/line_store_key.h"

#include "platform/core/values/strings.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/orderlines/ledger_step/ledger_codes_step.h"
#include "src/cyclor/oi/upper_calls.h"

std::string line_store_key_of(const order_ctx& order, const line_ctx& line) {
  if (line.reading == -1) return opdet_key_of(line.line);
  if (opdet_bundle_component(line.line)) {
    if (!blank(line.line.lineno, sizeof line.line.lineno)) return opdet_key_of(line.line);
    return opdet_key(order.header->order_no, line.last_line + 1);
  }
  return ledger_codes_step_line_key_of(order, line);
}

namespace {
// Provided to the order-input library: the key of a line's store.
[[maybe_unused]] const bool line_store_key_of_provided_to_oi =
    oi_upper_calls().line_store_key_of.provide(line_store_key_of);
}  // namespace
