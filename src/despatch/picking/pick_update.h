// Bringing a picking list up to date for an order already on it: rows of
// lines gone or changed are cancelled ("X") or changed ("C"), and lines new
// to the order get new rows ("N").
#pragma once

struct pick_run;

// The order in run.header_row (locked by the caller) on list run.list_no.
// A step that fails (a row of the list or a line that cannot be read, a row
// that cannot be written) fails the transaction and ends the update.
void update_list(pick_run& run);

// Whether the batch allocation of run.pick_row is still there with the
// row's quantity: status 0 or above when the row may stay, -1 when not.
void check_batch(pick_run& run);

// Compares the line's outstanding quantity with the quantity on its live
// rows (of every list); run.pick_row holds the line's first live row.
void chk_qty(pick_run& run);

// Applies run.qty_difference to the line's rows: without batches the first
// live row changes; with batches every row of the line is cancelled and the
// line is to be picked anew (run.repick_line set).
void change_pick(pick_run& run);
