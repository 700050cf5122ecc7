// The allocated quantities of a stock row: works-order allocations kept in
// their own field ("BMSPALLOCS" "YES") or shared with the allocated
// quantity, the back-order and negative-stock switches that go with them.
#pragma once

#include "platform/core/values/unaligned.h"

struct stock_rec;

// 1 when system key "BMSPALLOCS" is "YES" (works-order allocations kept in
// their own field of the stock row), else 0; read once a run.
int SeparateWoAllocs();
// The order-input library's name for the same switch.
int bm_special_allocs_on();

// 1 when "OPBACKORD" is missing or "NO"; read once a run.
int BackOrdersOff();
// 1 when there are no cost queues ("STLIFOFIFO" blank), "OPBACKORD" is not
// "YES" and "BMWOBOMODE" is "NEGATIVE"; read once a run.
int NegativeStockAllowed();

// A stored double whose eight bytes are blanks (a field never written)
// counts as 0.
double BlankDoubleZero(double value);

// The works-order allocations of the row (blanks as 0).
double WoAllocValue(const stock_rec* stock);
// The allocated quantity, with the works-order allocations when they are
// kept apart.
double StockAllocatedTotal(const stock_rec* stock);
// The sales allocations while works orders keep theirs apart and back
// orders are on; else 0.
double SalesAllocsWithBackOrders(const stock_rec* stock);

// 0 when the row already holds that split of sales and works-order
// allocations (compared at the decimals), else 1.
int AllocSplitDiffers(double sales, double works_orders, const stock_rec* stock, int decimals);
// Stores the split: both fields when kept apart, else their sum in the
// allocated quantity and 0 in the works-order field.
void AllocSplitStore(double sales, double works_orders, stock_rec* stock, int decimals);

// The field of the stock row that holds works-order allocations: its own
// (made 0 first when it was never written) while they are kept apart, else
// the allocated quantity. Callers add to it and rewrite the row.
unaligned_ptr<double> WorksOrderAllocField(stock_rec* stock);
