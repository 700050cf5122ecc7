// The price a purchase-order line was ordered at, kept in podetc.m.
#pragma once

#include "src/purchasing/po_line_table.h"

// Records a new line's price in podetc.m of the purchasing data directory:
// only while nothing of the line is received or invoiced (rounded to its
// quantity decimals) and its amount (rounded to decimals) is 0. A row that
// cannot be written fails the caller's open transaction. The status code is
// that of the close (untouched when the table cannot be opened).
void po_ordered_price_record(const char* directory, const podet_rec* line, int decimals);
// Writes the line's row on the handle, or rewrites it when it is there; the
// status.
int podetc_write(int handle, const podet_rec* line);
