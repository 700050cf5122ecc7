// The run's cost-of-sales settings of the stock history.
#include "src/stock/history/cost_of_sales.h"

stock_cos_settings stock_history_cos{};
