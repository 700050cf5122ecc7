// The page count of an order's line array, from the order's line count.
#pragma once

#include "src/cyclor/rows/order_header.h"

// Counts the order's lines on the handle, shows page 1 of (count - 1) / 8
// + 1 pages (at least 1) on the form and returns that page count.
int order_line_pages(const char* form, int line_handle, const ophead_rec* header);
