// The writers that turn the order line in run.line_row into rows of the
// pick list run.list_no: from the line's bin, from its batch allocations
// (allocating what is missing), or for a service line; with a back-order
// row when the line has a back-ordered quantity to pick.
#pragma once

struct pick_run;

// Writes run.pick_row under sequence run.next_seq; on success next_seq and
// row_count go up by one. Nothing is written at or above the last sequence.
bool write_pick_row(pick_run& run);

// The quantity of run.line_row still to pick, with the run's back-order
// rule; sets run.back_pick_qty.
double pick_run_outstanding(pick_run& run);

// The order-unit fields of run.pick_row from run.line_row (unit, operator,
// decimals, factor) and the quantity in the order unit: a factor of 0 or 1
// becomes 1 and takes the quantity as it is.
void pick_row_order_unit(pick_run& run, double quantity);

// A stock, service, allocation or queue table that fails is never taken for
// a missing record: it fails the open transaction, and so does an allocation
// of another product that cannot be dropped (pl_all then writes nothing).
void pl_noall(pick_run& run);
void pl_all(pick_run& run);
void pl_serv(pick_run& run);
