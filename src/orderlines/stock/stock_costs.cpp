// Movement costs from the stock row.
#include "src/orderlines/stock/stock_costs.h"

#include "platform/core/values/numbers.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"
#include "src/cyclor/oi/upper_calls.h"

// Turns the entry's unit cost into a movement total in place, so a second call on the same entry
// would multiply move_value by the quantity again.
void apply_stock_costs(const stock_rec* stock, double quantity, stock_settings_rec* entry) {
  const int decimals = entry->value_dec;
  entry->move_value = entry->move_value * quantity;
  // The row is dereferenced only past this point, so other cost types never read it.
  if (entry->cost_type != 'S' && entry->cost_type != 'C') return;
  const bool current = entry->cost_type == 'C';
  // Rounding follows the multiplication: at 2 decimals, 0.126 times 100 gives 12.60, not 13.00.
  entry->move_labour =
      vemoround((current ? stock->current_labour : stock->average_labour) * quantity, decimals, 0);
  entry->move_overhead =
      vemoround((current ? stock->current_overhead : stock->average_overhead) * quantity, decimals, 0);
  entry->move_outwork =
      vemoround((current ? stock->current_subcontract : stock->average_subcontract) * quantity, decimals, 0);
}

namespace {
// Provided to the order-input library: the cost of a stock movement.
[[maybe_unused]] const bool apply_stock_costs_provided_to_oi =
    oi_upper_calls().apply_stock_costs.provide(apply_stock_costs);
}  // namespace
