// Australian sales tax of order lines: the kept order header and the tax and
// net value of a line.
#pragma once

#include "src/cyclor/order_header.h"
#include "src/cyclor/order_line.h"

// The line's sales tax per unit of its net price: the rate of its VAT code
// (or the default code) / 100 x its taxable value, rounded.
double aus_line_tax(double value, const opdet_rec* line, int decimals, const ophead_rec* header);
// Keeps a copy of the given header (none: keeps the last); the kept copy.
ophead_rec* aus_header_copy(const ophead_rec* header);
// Sets the line's VAT rate, tax amount and net value for a value.
void aus_line_value_tax(double value, opdet_rec* line, int decimals, const ophead_rec* header,
                        double quantity);
