// The end dates of the stock periods, as day numbers, for the period-demand
// updates of order lines.
#pragma once

#include <cstdint>

// Largest day number: the end marker of the table.
inline constexpr std::int32_t period_dates_end = 2147483647;

// Fills the table from "LASTPERIOD" (n periods) and "PERDATE01" to
// "PERDATEnn": entries 0 to n - 1 are the end dates, entry n the end marker;
// nothing under the financial calendar (intphase_check), which does not use it.
// capacity is the number of entries the table holds, the marker included; a
// larger "LASTPERIOD" is cut to capacity - 1.
void load_period_dates(std::int32_t* table, int capacity);
