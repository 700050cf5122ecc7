// The choice of the list an action works on: the form "list_key" with a
// typed number, a new number (F6) or the browse of the lists (F2), and the
// tests of the number for a new and for an existing list.
#pragma once

struct pick_run;

// Asks for the list number. Function key 9 with a tested, non-empty
// run.list_no, or 1 when abandoned. A create ("C") may issue a new number
// with F6 and, on a number in use, replace the list or add to it.
void get_list(pick_run& run);

// A create's number: next_seq from the test start or 0; on a number in use
// the operator chooses F1 another number (function key 6), F5 replace (the
// delete options, then the list deleted only when they end with F9; F1
// there gives 6 as well) or F9 add (next_seq one past the list's highest
// sequence). Key 9 when the number can be used.
void val_new_list(pick_run& run);

// A delete's or reprint's number: "no_list" and key 0 when it has no rows.
void val_old_list(pick_run& run);

// The browse of the lists, one line a list; key 9 with the chosen row in
// run.pick_row.
void browse_lists(pick_run& run);

// The record filter of that browse: shows a row only when its list differs
// from the list of the row shown before it.
int pick_list_distinct(char* row);
