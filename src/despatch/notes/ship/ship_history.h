// The ship history: a row of stshist.m for each printing of a ship note,
// and the department's ship-form counter moved on past the forms it used.
#pragma once

struct ophead_rec;

// Sequences a ship note's history rows may take.
inline constexpr int ship_history_max_sequence = 999;

// Records one printing of the order's ship note for the department:
// *ship_form is the first pre-numbered form used (-1 none) and comes back
// as the last one (first + pages - 1, wrapping past 9999999999); the
// department's "LASTSHFM" record is then set to it. The row takes the first
// free sequence of the ship note; every earlier row of it is marked
// superseded ("Y"). A header without a ship-note number writes no row
// (its rows could not be told from another order's): the message
// "ship_history_no_number" names the order instead (told once the open
// transaction has ended); the forms it used still move the counter on. True
// when a row was written. A row that cannot be written, or an earlier one
// that cannot be marked, fails the open transaction with the reason
// (document_failure.h). An earlier row another user holds is waited for:
// with "shiphist_rec_lock" while no transaction is open, else within the
// run's lock-wait bound, past which the transaction fails. A ship-form
// counter that cannot be stored ("ship_form_not_stored") fails the open
// transaction, or is told when none is open.
bool write_ship_history(const ophead_rec& header, const char* department, double* ship_form, int pages);

// The form after the last one a ship note used, where the next ship note of
// the same run starts: two notes never share a pre-numbered form. After
// 9999999999 comes 0, as the form numbers wrap.
double ship_form_after(double last_form);
