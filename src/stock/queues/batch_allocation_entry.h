// The batch allocation of one order line: the allocation enquiry of the line,
// from which the operator allocates the rest of the line or gives back what
// it holds.
#pragma once

#include "src/stock/rows/stock_table.h"

// Shows the line's allocations until F1: F9 allocates what the ordered
// quantity still lacks ("fully_allocated" when nothing), F8 gives back all
// the line holds ("non_allocated" when nothing). The line is the order
// number (10 characters) and line number (4); the required date and project
// go with the allocation. 0.
int BatchAllocationEntry(stock_rec* stock, double ordered, const char* order_no, const char* line_no,
                         const char* required_date, const char* project);
