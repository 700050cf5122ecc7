// The free-quantity figure of a company's own formula ("OPCALCFQTY"), shown
// beside the ordinary free stock.
#pragma once

#include "src/stock/updates/allocation_totals.h"

struct stock_context;
struct stock_rec;

// The figure of the parsed formula (letters and their signs "+"/"-") for the
// stock row of the context: each letter adds or subtracts one quantity of
// the row: A allocated (with the works-order allocations when they are kept
// apart), B back orders, D on order, F forward orders, P in stock, U awaiting
// inspection, Y inspection times the row's Y percentage / 100. Not rounded.
double calculated_free_qty(const char* letters, const char* signs, const stock_context* stock);
