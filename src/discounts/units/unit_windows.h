// The pop-up windows of an order line's quantity field: the quantity in an
// order unit or in stock units, the stock quantity on its multiple, and the
// quantity in the product's alternative selling unit.
#pragma once

struct stock_rec;

// The order-unit window: the quantity entered in an order unit (converted
// through the selling unit to the stock unit and kept on the stock-quantity
// multiple) or in stock units. The selling quantity changes in place; the
// text ("%-20.*f", selling decimals, overwritten by the next call) is the
// final selling quantity after F9, the quantity passed in after F1.
const char* op_mult_units(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                          const char* op, int stock_decimals, int selling_decimals, double multiple);

// The stock quantity entered as a whole multiple; F9 sets the selling
// quantity. The text as op_mult_units gives it.
const char* stock_qty_entry(const stock_rec* stock, double* selling_qty, const char* selling_unit, double factor,
                            const char* op, int stock_decimals, int selling_decimals, double multiple);

// The quantity entered in the product's alternative selling unit; the
// stock quantity holds the last one worked out, for the caller to take when
// the window ended with F9.
void op_selling_units(const stock_rec* stock, double* stock_qty, int decimals);
