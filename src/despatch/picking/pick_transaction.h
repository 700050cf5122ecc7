// The transactions of the picking-list program: one for each pass (a
// create, a deletion, a reprint) and, in a range create, one for each order.
// A step that fails (a row that cannot be written, a row held past the
// run's bound) marks the transaction failed; its end then rolls it back
// whole, so a list is never left half created or half deleted.
#pragma once

struct pick_run;

// Begins a transaction; false when it cannot (told, and counted failed).
bool pick_begin(pick_run& run);

// Ends the transaction pick_begin began, the order headers' locks let go:
// committed, or rolled back when a step failed or the commit fails. A
// roll-back is told once it has ended: "pass_rolled_back" with the reason,
// in the system log and, at a terminal, in a pop-up; it counts in
// run.passes_failed. True when committed; false also when none was open.
bool pick_end(pick_run& run);
// The same, the order headers' locks kept.
bool pick_commit(pick_run& run);

// Rolls the open transaction back, the order headers' locks let go, to run
// it again once a question met inside it has been asked: nothing is told
// and no pass counts failed.
void pick_roll_back_to_ask(pick_run& run);

// Tells the operator the message with its texts: at once, or, while a
// transaction is open, once pick_end has ended it, so that no pop-up waits
// on the operator while the transaction holds its rows.
void pick_tell(pick_run& run, const char* message_key, const char* text1 = nullptr, const char* text2 = nullptr);

// The program's exit status when a pass or an order was rolled back or the
// run ended on a failure.
inline constexpr int pick_run_status_errors = 4;

// Marks the open transaction failed with the reason when the status of a
// write is below 0. The status.
int pick_written(int status, const char* what);

// Marks the open transaction failed, naming the table, when a read failed
// otherwise than with a missing row (or a row held past the run's bound,
// which has failed it already): such a row is never taken for one that is
// not there. The status.
int pick_read_refused(int status, const char* table);
