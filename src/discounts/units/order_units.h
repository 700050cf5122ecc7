// The small routines behind the unit windows of an order line: the decimals
// of an order unit, its conversion to the selling unit, the valid stock
// quantities around a quantity, and whole powers.
#pragma once

struct stock_rec;

// -1 with the unit's decimals when the unit is in the unit table, else 0
// with the decimals unchanged (a table that cannot be read is shown).
int order_unit_decimals(const char* unit, int* decimals);

// -1 with the factor and operator (2 bytes) that turn a quantity in the
// order unit into the selling unit, else 0. A selling unit equal to the
// order unit (its leading "*" ignored) or "*value" converts at 1 "*"
// without reading a table; otherwise the product's own conversion (entered
// or derived through one intermediate unit), then the general one.
int order_unit_conversion(const stock_rec* stock, const char* selling_unit, const char* order_unit, double* factor,
                          char* op);

// The valid stock quantities around a quantity with the stock decimals and
// the stock-quantity multiple (0: any quantity at those decimals). A
// quantity already valid is the lower one.
void stock_qty_brackets(double* lower, double* higher, double quantity, int decimals, double multiple);

// x to the power n by repeated multiplication (n > 0) or division (n < 0).
double int_power(double x, int n);
