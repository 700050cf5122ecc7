// Cost of the current stock movement by element letters.
#include "src/discounts/cost_by_elements.h"

#include "src/stock/stock_settings.h"
#include "src/cyclor/oi/upper_calls.h"

double cost_by_elements(const char* elements) {
  const stock_settings_rec& s = stock_settings;
  if (!elements || !*elements) return s.move_value;
  double cost = 0;
  for (const char* letter = elements; *letter; ++letter) {
    switch (*letter) {
      case 'L': cost += s.move_labour; break;
      case 'O': cost += s.move_overhead; break;
      case 'S': cost += s.move_outwork; break;
      case 'M': cost += s.move_value - s.move_labour - s.move_overhead - s.move_outwork; break;
      default: break;
    }
  }
  return cost;
}

namespace {
// Provided to the order-input library: the cost by cost elements.
[[maybe_unused]] const bool cost_by_elements_provided_to_oi =
    oi_upper_calls().cost_by_elements.provide(cost_by_elements);
}  // namespace
