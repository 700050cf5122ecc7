// The despatched value of an order's lines, over which a document shares
// its order discount.
#pragma once

// The sum of the values (as counted for totals: 0 for bundle components) of
// the order's lines that are not comments and have a despatched quantity,
// read in key order through the order-line table handle.
double despatched_lines_total(const char* order_no, int opdet_handle);
