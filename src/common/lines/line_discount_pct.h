// The discount percentage of an order line.
#pragma once

#include "src/cyclor/rows/order_line.h"

// Sets the line's discount percentage (byte 242) from its list and net
// prices: (list - net) / list x 100, rounded to 5 decimals; 0 for a line
// without a list price.
void line_discount_pct(opdet_rec* line);
