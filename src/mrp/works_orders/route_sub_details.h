// The extra description lines, materials and tools of one route operation
// copied to the works order's operation.
#pragma once

#include "src/mrp/works_orders/route_tables.h"

// Copies the route line's details of each kind ('D', 'M', 'T', in that
// order; read through the route detail routines, so from the alternative
// route's tables while they are switched on) to the works order's details
// of the operation's sequence in the order, numbered from 0 within each
// kind. 0, or the status of the first read or write that failed.
int copy_sub_details(const wsroutd_rec& line, const char* order_number, int operation_sequence);
