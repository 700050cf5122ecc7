// The run's cost-of-sales settings of the stock history.
#include "src/pricing/costing/cost_of_sales.h"

stock_cos_settings stock_history_cos{};
