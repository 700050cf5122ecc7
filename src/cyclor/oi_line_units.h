// Line units: the quantity formats of the current line's decimals and the
// form on which a line's quantities are shown in several units.
#pragma once

#include "src/cyclor/order_context.h"

// Rebuilds the quantity print and form formats from qty_decimals and
// qty2_decimals.
void oi_value_formats(currency_ctx* currency);

// Opens the form "mult_unit_screen" (its status left in the status code) and
// sets its quantity prompt: the allocated quantity for a back-ordering sales
// order that is not back to back, the required quantity for a line whose
// ordered quantity is kept. The line context's two names become the current
// line form and "mult_unit_screen".
void oi_mult_unit_screen(order_ctx* order, line_ctx* line);
