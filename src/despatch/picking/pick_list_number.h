// Picking-list numbers: the number series "OPLASTPNO", the test of a number
// against oppick.m, the highest row sequence of a list, and the list of an
// order that is already on one taken up again.
#pragma once

struct pick_run;

// Issues the next free number into run.list_no: one past the value of
// "OPLASTPNO" (999999 wraps to 000001; a value that is no number counts as
// 0), passing over numbers that have rows, and stores it in the series row,
// which is locked only between its read and its rewrite. On a failure the
// operator is told, list_no is unchanged and the status is negative: the
// series row missing or unreadable ("sys_key_missing"), no free number in
// one whole cycle ("list_numbers_full"), oppick.m unreadable, or the row not
// rewritten.
void gen_list_key(pick_run& run);

// Whether rows of the list run.list_no exist: oppick.m positioned at the
// number and the next key read into run.pick_row. 1 yes, 0 no, -1 when the
// table could not be read (the status code holds why).
int pick_list_exists(pick_run& run);

// Raises run.next_seq to the highest row sequence of the list run.list_no
// (letter-form sequences read as the numbers they encode), reading on in key
// order from the table's position; with from_start the table is first
// positioned at the list's first row. The caller adds 1. False when the
// table failed before the list's end (the status code holds why).
[[nodiscard]] bool pick_highest_sequence(pick_run& run, bool from_start);

// Takes up the list named in run.header_row to add rows to it: list_no,
// show_batches and the queue tables from its rows, next_seq one past its
// highest sequence (or the test start), and the order as the run's only
// order. Function key 9; 1 when the list has gone ("list_gone") or its
// rows could not be read ("list_unreadable", with a negative status).
void set_list(pick_run& run);
