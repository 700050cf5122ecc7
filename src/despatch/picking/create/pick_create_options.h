// The create options of the picking-list program: the mode and list options
// on the form "create", the orders by mode (ranges on "create_ranges", a
// batch on "orders", one order on "individual" with its lines), the list
// number and the print options.
#pragma once

#include "src/despatch/picking/pick_run.h"

// Asks how the new list is made and for which orders and leaves the answers
// in the run state. Function key 9 when the create run is to follow; 1 (or
// another key) sends the action menu back to its input.
void get_create(pick_run& run);

// The ranges on the form "create_ranges" until F9 with all checks passed
// (the form closed, key 9) or F1 (day range 0 to 999999, key 1).
void ask_create_ranges(pick_run& run);

// 1 when the request type begins with "E", "I" or "B" in either case.
int is_eib_code(const char* request_type);

// The transport-planning ranges: each non-empty carrier code must be a
// narrative code of type "003" and each delivery-method code one of type
// "002" (the narrative check tells the operator), then no range may start
// after a non-empty end ("tp_start_before_end_range"). -1 when all pass;
// 0 with the number of the field to resume at in field_no (getfieldno of
// the current input list).
int transport_ranges_check(const pick_run::transport_ranges& ranges, int* field_no);
