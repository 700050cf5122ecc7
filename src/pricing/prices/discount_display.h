// The quantity-break window of the discount row the price search found: the
// row's table is kept between the search and the display, and drawn on form
// "discounts" with a pointer at the break the line's quantity reaches.
#pragma once

#include "src/pricing/prices/price_tables.h"

// Keeps the row's table with the search flags (1 original quantity chosen,
// 2 compared by value, 4 by stock quantity, 8 by line quantity), the row's
// unit factor and operator and the decimals. Types "4", "6" and "7" keep
// nothing.
void discount_display_prepare(const discount_matrix_rec* row, int flags, double unit_factor,
                              const char* unit_op, int qty_decimals, int price_decimals);

// Shows the kept table with the pointer at the break reached by the value
// the flags choose; closes the form when no table is held.
void discount_breaks_display(double orig_qty_line, double orig_qty_stock, double qty_line,
                             double qty_stock, double list_lu);

// Closes "discounts" when open and forgets the table.
void discount_display_close();
