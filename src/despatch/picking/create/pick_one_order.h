// Picking one order onto the current list: the locked read of an order
// chosen by the operator or the caller, and the order's lines made rows.
#pragma once

struct pick_run;

// Reads run.header_row (by its order number) with lock, up to ten tries a
// second apart, and sets auto_result: 0 the order qualifies (left locked),
// -1 held by another user, -2 missing or unreadable, -3 not awaiting
// despatch or not transport-planned; each failure shown in a pop-up.
void read_header(pick_run& run);

// Puts the order in run.header_row on run.list_no (or brings the list up to
// date for it), records the list number in the order header and leaves the
// header unlocked.
void do_order(pick_run& run);
