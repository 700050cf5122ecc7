// One despatch or ship note: its first head, the order's consignment
// labels, its lines, its totals and its last tail.
#pragma once

struct note_run;

// Prints the document of the order in run.header on the forms the run
// selected, unless the run marked it to be skipped (nothing printed, not
// counted). Sets run.printed when it was printed.
void print_des(note_run& run);

// Formats the document totals into the texts the tail prints: values in the
// document currency and, through the document's rate or (with DA0659) its
// currency conversion, in the base currency; weights to 5 decimals.
void format_note_totals(note_run& run);

// A document-currency amount in the base currency: back through the
// conversion the document's currency prepared (base to document), or times
// the document's rate.
double base_amount(const note_run& run, double amount);
