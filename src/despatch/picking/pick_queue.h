// Between the picking lists and the stock cost queues: whether a list holds
// batch allocations, the queue tables on demand, and the release of a pick
// row's allocation.
#pragma once

struct pick_run;

// Decides show_batches for the list list_no from its rows: "y" when its
// first row for stock (after back-order rows) names a batch, or, when that
// row is of a bundle line, a later row for stock does. A list with no rows:
// pop-up "list_gone", list_no emptied, fnkey 1 and a negative status. A
// table that fails is not taken for the list's end: "list_unreadable" (or
// "lines_unreadable"), nothing decided, fnkey 1, the status of the failure,
// and an open transaction failed.
void set_showbats(pick_run& run);

// Opens stque.m and stalloc.m of the stock directory when batches are
// shown; otherwise closes them if open and marks both -1.
void open_queue(pick_run& run);
void jump_open_queue(pick_run& run);

// Releases the allocation of the pick row in run.pick_row (reference
// run.alloc_ref): nothing when the row names no batch or no allocation is
// found.
void clear_alloc(pick_run& run);

// Erases the allocation row in run.alloc_row (just read with lock) and gives
// its quantity back to the free quantity of its queue row, never above the
// remaining quantity. A queue row that cannot be read is left alone.
void drop_alloc(pick_run& run);
