// The demand of a product per stock period, kept on its stock row.
#pragma once

#include <cstdint>

struct stock_rec;

// Adds the quantity to the demand of the period (1 to 28) of the stock row.
// A zero quantity or update flag 0 changes nothing (0). Demand letter "U"
// updates; "N" does not, unless no_ask is set; otherwise, with the ask flag
// set, "list_48" asks (F4 update, F8 not) or, in deferred operation, the
// preset key answers; without the ask flag it updates unasked. The change
// goes to the pending list when one is started, else onto the row, which is
// rewritten on the stock handle (its current row) and read again with lock.
// -1 when updated through F4 or "U", else 0.
int update_period_demand(const char* line_key, int stock_handle, stock_rec* stock, int period, int ask,
                         int update, double quantity, int decimals, const char* demand_mode, const char* due_date,
                         int no_ask, const std::int32_t* period_dates, int preset);
