// The order blocks of a picking list printed order by order: the order's
// address block and its despatch comment lines.
#pragma once

struct oppick_rec;

// Prints the block with the order number, customer, dates required and
// promised and the five delivery-address lines of the row's order.
void print_order_address(const char* block, const oppick_rec& row, int ophead_handle);

// Prints the block once for each despatch comment line ("C" line with the
// warehouse "dx") of the row's order, its text in the field "dx_comment".
void print_order_comments(const char* block, const oppick_rec& row, int opdet_handle);
