// The free-quantity figure of a company's own formula ("OPCALCFQTY"), shown
// beside the ordinary free stock, and the switch that keeps works-order
// allocations apart from the allocated quantity.
#pragma once

struct stock_context;

// 1 when system key "BMSPALLOCS" is "YES" (works-order allocations kept in
// their own field of the stock row), else 0; read once a run.
int bm_special_allocs_on();

// The figure of the parsed formula (letters and their signs "+"/"-") for the
// stock row of the context: each letter adds or subtracts one quantity of
// the row: A allocated (with the works-order allocations when they are kept
// apart), B back orders, D on order, F forward orders, P in stock, U awaiting
// inspection, Y inspection times the row's Y percentage / 100. Not rounded.
double calculated_free_qty(const char* letters, const char* signs, const stock_context* stock);
