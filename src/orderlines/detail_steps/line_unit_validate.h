// The unit of sale of an entered line: checked, and the line's quantities
// and prices moved to it.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;

// Checks the line's unit (mode is handed to the unit check) and converts the
// line between it and the stock unit. 1 valid, 0 refused.
int line_unit_validate(order_ctx* order, line_ctx* line, stock_context* work, int mode);

// The pricing unit becomes the line's unit: the list price, net price and
// discount per pricing unit take the line-unit values.
void line_pricing_unit_reset(opdet_rec* line);

// The cost per stock unit from the cost in the line's unit, by the line's
// factor and operator, rounded to the decimals.
void line_cost_to_stock_units(opdet_rec& line, int decimals);
