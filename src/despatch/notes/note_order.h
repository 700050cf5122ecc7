// One order of a despatch or ship note run: its header brought up to date,
// its document printed, its ship history and address labels.
#pragma once

#include <string>

struct note_run;

// Prints the order's document in a transaction of its own: reads its header
// with the lock (waiting while another user holds it, up to the run's
// bound, past which the order alone is refused with "header_locked"; any
// other failure shows "system_error" and ends the run), gives a ship note its number or moves a despatch note's
// order from "5" to "6" (rewritten and audited) - an order of another
// company is passed over before, unchanged - and then prints it in the document's language with its ship
// history row and address labels, counting it. Its rows stored, it prints
// the product labels of its lines, asking counts the lines do not hold;
// rows that cannot be stored are told and the order's pages taken off the
// spools again, uncounted.
void print_order_note(note_run& run, const std::string& order_no);

// A storage failure ends the run: the pages of the order whose rows were
// open are taken off the spools, as its rows are rolled back.
void note_order_refused();
