// The free-quantity figure of a company's own formula ("OPCALCFQTY"), shown
// beside the ordinary free stock, and the switch that keeps works-order
// allocations apart from the allocated quantity.
#pragma once

#include "platform/core/unaligned.h"

struct stock_context;
struct stock_rec;

// 1 when system key "BMSPALLOCS" is "YES" (works-order allocations kept in
// their own field of the stock row), else 0; read once a run.
int bm_special_allocs_on();

// A stored double whose eight bytes are blanks (a field never written)
// counts as 0.
double BlankDoubleZero(const double* value);

// The field of the stock row that holds works-order allocations: its own
// (made 0 first when it was never written) while they are kept apart, else
// the allocated quantity. Callers add to it and rewrite the row.
unaligned_ptr<double> WorksOrderAllocField(stock_rec* stock);

// The figure of the parsed formula (letters and their signs "+"/"-") for the
// stock row of the context: each letter adds or subtracts one quantity of
// the row: A allocated (with the works-order allocations when they are kept
// apart), B back orders, D on order, F forward orders, P in stock, U awaiting
// inspection, Y inspection times the row's Y percentage / 100. Not rounded.
double calculated_free_qty(const char* letters, const char* signs, const stock_context* stock);
