// The printed report of the orders an MRP run raised ("orders_raised"): one
// line per purchase order, requisition or works order, with the MRP action
// behind it. It prints under the application "mr_order_print", whose print
// form and texts it uses, and gives the caller's application back after
// every call.
#pragma once

#include <cstdio>

struct bmwoh_rec;

// Opens the report's spool and prints its heading: the spool number, or -1
// when the spool cannot be made (*spool null then).
int mr_order_print_open(FILE** spool, const char* program);
// One line of kind "P" (purchase-order line row), "Q" (requisition line row)
// or "W" (works-order header); the action text's first letter names the
// MRP action (not printed for works orders). An unknown kind ends the run
// with "bad_order_type". The print status (0 printed).
int mr_order_print(char kind, const bmwoh_rec* works_order, const void* purchase_line, const char* program,
                   const char* action, const void* requisition_line);
// Prints the count of lines and closes the spool. 0, or -1 when a write failed.
int mr_order_print_close(FILE** spool, int number, const char* program);
