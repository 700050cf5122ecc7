// The cost-of-sales columns of a stock history row of a sale: the unit cost
// in the base and in the supplier's currency, from the settings the order's
// costing prepared for the movement.
#pragma once

#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"

// True when the history row of the movement letter carries cost-of-sales
// columns: the cost-of-sales feature, letters R, S and V, settings prepared.
bool HistoryHasCostOfSales(const char* letter);

// Fills the cost-of-sales columns of the extension record for the history
// row (its quantity and unit cost) and the stock row.
void HistoryCostOfSales(const stkhst_rec& row, const stock_rec* stock, stkhst_xstruct* extension);
