// A product's units: the factor between two of its units, its own selling
// and purchase factors, and its unit for a use. Kind of use: 1 sales,
// 2 purchase, anything else stock.
#pragma once

#include "src/common/units/unit_tables.h"
#include "src/stock/rows/stock_table.h"

// Factor and operator of unit A to unit B. Blank unit A is the stock unit; a
// leading "*" is ignored except in "*value", which converts 1 "*" to
// everything. Equal units give 1 "*"; a blank unit gives the fallback pair
// inverted. With flags containing 2 and "STPRODCONV" "YES" the product's own
// selling or purchase factor is used when one side is the stock unit.
// Otherwise the general conversion of unit A to unit B decides; without one
// the fallback pair inverted comes back and the answer is 0 (else non-zero).
int unit_conversion_factor(const char* stock_key, const char* unit_a, const char* stock_unit,
                           const char* unit_b, double* factor, char* op, double fallback_factor,
                           const char* fallback_op, const stock_rec* stock_row, int kind,
                           int flags);

// Non-zero when system key "STPRODCONV" is "YES": the products' own selling
// and purchase factors count as conversions.
int product_conversions_on();

// Non-zero when the unit is the product's selling unit (kind 1, factor "*"),
// purchase unit (kind 2, factor "/"), or either (any other kind, purchase
// first) with a factor other than 0 or 1. The conversion, when given, gets
// the factor and operator and both breaks 0.
int product_own_factor(const stock_rec* stock_row, int kind, const char* unit,
                       unit_conv_rec* conversion);

// The product's unit for the kind (7 bytes): the selling, purchase or stock
// unit; blank falls back to the stock unit, then to the default unit.
void product_unit(char* unit, const stock_rec* stock_row, int kind);
