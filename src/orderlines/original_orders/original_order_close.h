// The life of an original order: reading its header, and closing an order
// whose last cross-referenced line is gone.
#pragma once

#include "src/cyclor/rows/order_header.h"

// Reads the header of the number ("%-10.10s"), with lock when the flag is
// set; a missing header shows "oo_gone" with the number and ends the run.
// -1 when read.
int orig_order_header_read(int ophead_handle, const char* number, ophead_rec* header, int lock);

// When no cross-reference row has its line in the order of the number (a
// line key serves: its first ten characters count), the order's header
// gets status "9". -1 when the order was closed, 0 otherwise.
int orig_order_close(int ophead_handle, int oporigx_handle, const char* number);
