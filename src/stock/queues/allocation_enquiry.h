// The allocation enquiry: page by page, the queue records (batch, lot, bin,
// serial number, pallet) that an order or one of its lines holds allocated,
// or that its despatched lines took, with their stock and cost details.
#pragma once

#include "src/stock/rows/stock_table.h"

namespace allocation_enquiry_mode {
constexpr char allocated = 'A';   // the allocation rows of stalloc.m
constexpr char despatched = 'D';  // the memo rows of opmem.m
}  // namespace allocation_enquiry_mode

// Shows the rows of the order (10 characters) or, with a line number
// (4 characters; null or blank: the whole order), of that line. The stock
// row gives a line's quantity decimals and unit. 0; the key that ended it
// is left in Getgotkey: F1, or for a line in mode "A" also F8 (give back)
// and F9 (allocate the rest), which leave the forms open for the caller.
int AllocationEnquiry(const char* order_no, char mode, const char* line_no, const stock_rec* stock);
