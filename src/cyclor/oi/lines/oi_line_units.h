// Line units: the quantity formats of the current line's decimals and the
// form on which a line's quantities are shown in several units.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"

// Sets the current line's quantity decimals in its stock unit and its unit of
// sale (the stock row takes the line's decimals when its line-kind flags ask
// for it), rebuilds the quantity formats and, with multiple units on, checks
// the unit of sale against the stock unit, setting the line's factor and
// operator. For an existing line the unit-of-sale prices and the stock-unit
// quantities follow the factor and the pricing unit's conversion is fetched.
// Non-zero when the units are valid; 0 when the unit of sale (the check shows
// its message) or the pricing unit has no conversion to the stock unit.
int oi_line_units(order_ctx* order, line_ctx* line, stock_context* stock);

// Rebuilds the quantity print and form formats from qty_decimals and
// qty2_decimals.
void oi_value_formats(currency_ctx* currency);

// Opens the form "mult_unit_screen" (its status left in the status code) and
// sets its quantity prompt: the allocated quantity for a back-ordering sales
// order that is not back to back, the required quantity for a line whose
// ordered quantity is kept. The line context's two names become the current
// line form and "mult_unit_screen".
void oi_mult_unit_screen(order_ctx* order, line_ctx* line);
