// Prices of an order line in its unit of sale, derived from its prices per
// stock unit by the line's factor and operator.
#pragma once

#include "src/cyclor/rows/order_line.h"

// Sets the unit-of-sale list price, net price and cost from the stock-unit
// ones, rounded to the decimals. The discount is converted the same way only
// when it is a fixed amount on a net price that is not 0 and differs from the
// list price; otherwise it is copied. A factor of 0 or 1 copies all four.
void line_values_convert(opdet_rec* line, int decimals);
