// Checks of the unit of an order line and of the despatch unit of a product:
// each answers the factor to the stock unit and the decimals of quantities
// in the unit.
#pragma once

#include "src/stock/rows/stock_table.h"

// Checks a line unit (7 bytes, filled when blank) and gives its factor and
// operator to the stock unit, the decimals of the unit ("%1d" into a 2-byte
// text) and the conversion's two break values (the second is the pack size
// that despatch quantities are whole multiples of). Flags: 1 the stock
// unit's decimals are not imposed on it, 2 the product's own conversions
// count. Mode -2 starts from the caller's pair. Non-zero when valid; the
// pair is written only then.
int line_unit_check(const char* stock_key, const stock_rec* stock_row, char* unit,
                    char* decimals_text, int kind, char* op, double* factor, int check,
                    int default_decimals, int show, double* extra, double* pack_size, int flags,
                    int mode);

// Converts a quantity in stock units into the product's despatch unit and
// checks it against the pack size and "OPCHKDESP" ("W" warns, "F" refuses
// a conversion that does not convert back exactly). 1 accepted with the
// despatch quantity and its decimals; 0 refused, the outputs then being the
// quantity and the stock decimals.
int despatch_conversion_check(double quantity, double* despatch_qty, int* decimals, int quiet,
                              const stock_rec* stock_row);
