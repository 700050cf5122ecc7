// Order-entry allocation helpers: the quantities of a stock item moved when
// a line is allocated, an order becomes or stops being a forward order, and
// the item's cost by the cost type in use.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/stock_table.h"

// The item's cost by "STCOSTTYPE": the expected cost for "E"; with no element
// letters the current ("C") or standard cost; else the sum of the named
// elements ("L", "M", "O", "S"; a letter given twice counts twice). Also kept
// in a static.
double stock_cost_by_type(const stock_rec* stock, const char* elements);

// The item's quantity decimals (its own, else the default text): put into the
// fifth character of both formats ("%10.2f") and returned in *decimals.
void item_quantity_decimals(const stock_rec* stock, char* format_1, const char* default_decimals, char* format_2,
                            int* decimals);

// Allocates the line from the free quantity by the back-order rule: "B" takes
// what is free and back-orders the rest, "A" all or nothing; any other letter
// back-orders the line. 1 when the line went on back order, else 0.
int allocate_line_quantity(const char* rule, stock_rec* stock, opdet_rec* line, double free);

// Allocates one line: service lines (and stock lines while stock_lines is
// off) in full; otherwise the stock item is read under lock and the line is
// allocated by the rule when a is not greater than b, else booked as
// forward-ordered; the item is rewritten.
void allocate_line_stock(opdet_rec* line, stock_rec* stock, const char* rule, char* format_1,
                         const char* default_decimals, char* format_2, const char* inspection, int stock_handle,
                         int stock_lines, int* decimals, int a, int b, int* back_order_mark, double* free);

// After the operator confirms, the order's stock lines give up allocation and
// back order for forward order (release non-zero moves the stock figures),
// the pick list is cancelled and the header goes to status "1".
void convert_to_forward_order(stock_rec* stock, ophead_rec* header, opdet_rec* line, const char* order_no,
                              char* format_1, const char* default_decimals, char* format_2, int stock_handle,
                              int line_handle, int header_handle, int release, int* decimals);

// A forward order becomes current: its lines come off forward order and are
// allocated, or back-ordered (back_orders -1) when free stock is short.
void release_forward_order(stock_rec* stock, opdet_rec* line, const char* order_no, char* key, char* format_1,
                           const char* default_decimals, char* format_2, const char* inspection, int stock_handle,
                           int line_handle, int* back_order_count, int* decimals, int stock_lines, int back_orders,
                           double* free);

// A negative allocated quantity set to 0, told and logged; the caller stores
// the row.
void correct_negative_allocation(stock_rec* stock);

// Marks the order's pick-list rows "X" in oppick.m of the directory.
void pick_list_mark_order(const char* order_no, const char* directory);
