// The browse of a warehouse's bins in bin, priority or alpha order, with
// the search by bin code.
#pragma once

#include "src/stock/rows/bin_tables.h"

// The operator chooses an order and a bin of the warehouse: 1 with the bin
// code (10 characters and the end) and its row, else 0.
int BinBrowse(int handle, const char* warehouse, char* bin, stkbin_rec* row);
