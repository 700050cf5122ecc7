// The cost of a stock movement from the stock row's cost set.
#pragma once

struct stock_rec;
struct stock_settings_rec;

// The entry's value (a unit cost on entry) times the quantity, unrounded,
// and its three element amounts (labour, overhead, sub-contract) from the
// row's standard ("S") or current ("C") costs times the quantity, rounded to
// the value decimals; any other cost type leaves the element amounts as they
// were.
void apply_stock_costs(const stock_rec* stock, double quantity, stock_settings_rec* entry);
