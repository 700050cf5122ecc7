// The orders of a range or batch run found one at a time: the walk over a
// range of order numbers, the walk over the batch list or a despatch group,
// and the tests an order must pass. Each leaves run.selection_result: 0 with
// an order in run.header_row, -1 when it does not qualify or none is left.
#pragma once

struct pick_run;

// The first qualifying order of the order-number range. With transport
// planning the walk filters the headers by status and order number (on a
// server table by the condition filter_text, the bounds quoted as literals
// of it; else by native filters, filter_text only shown) and an empty end_order
// becomes ten of the highest character; the header found is left locked.
void range_first(pick_run& run);

// The next qualifying order after the one in run.header_row; a header held
// by another user is passed over with a pop-up.
void range_next(pick_run& run);

// The qualifying test of the range run: status, list number, hold, required
// date, transaction codes, delivery method, request type, transport
// selection, and the header ranges of the create options.
void check_range(pick_run& run);

// Ends the range walk: its filter is removed from the order headers.
void range_walk_end(pick_run& run);

// The next qualifying order of the batch list (from slot batch_count) or,
// for a despatch group, of the group's orders; left locked.
void batch_next(pick_run& run);

// The qualifying test of the batch run: on no list, awaiting despatch, not
// held.
void status_check(pick_run& run);

// A batch run for the caller "despatch_group_maint" (with DA0277) takes the
// orders of the despatch group named by the caller's buffer.
bool despatch_group_run(const pick_run& run);
// Positions the despatch-group table at that group, so that batch_next
// reads its orders in key order; nothing for any other run.
void despatch_group_position(const pick_run& run);
