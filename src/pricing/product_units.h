// The factor between two units of a product.
#pragma once

#include "src/stock/stock_table.h"

// Factor and operator of unit A to unit B (kind 1 sales, 2 purchase, else
// stock). Blank unit A is the stock unit; a leading "*" is ignored except in
// "*value", which converts 1 "*" to everything. Equal units give 1 "*"; a
// blank unit gives the fallback pair inverted. Otherwise the general
// conversion of unit A to unit B decides; without one the fallback pair
// inverted comes back and the answer is 0 (else non-zero).
int unit_conversion_factor(const char* stock_key, const char* unit_a, const char* stock_unit,
                           const char* unit_b, double* factor, char* op, double fallback_factor,
                           const char* fallback_op, const stock_rec* stock_row, int kind,
                           int flags);
