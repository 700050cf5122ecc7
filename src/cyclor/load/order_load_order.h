// One order of the load is one transaction. It begins with the claim of its
// standard order (read with its lock, still due for the period the work file
// carries), takes its number, header, lines, stock movements and balances,
// and commits with the standard order's schedule advanced. An order that is
// refused or fails is rolled back whole, its number included, and its
// standard order stays due for the next run; one that another run holds or
// has made already is passed over.
#pragma once

#include "src/cyclor/load/order_load_state.h"

// Begins the order of the standard order on run.fields: the transaction and
// the claim. False when the standard order is passed over or the
// transaction cannot begin (nothing is then left open).
bool begin_standard_order(order_load_state& run);

// Ends the order in progress: the end of the order and the advance of its
// standard order, then the commit (the order is printed) or the roll-back
// (reported, its counts taken back). Nothing when no order was begun.
void end_standard_order(order_load_state& run);
