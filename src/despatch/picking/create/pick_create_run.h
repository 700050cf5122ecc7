// The create run of the picking-list program: the run log, the picking of
// the chosen order, of the orders of the ranges or of the batch, and the
// print of the list and of its despatch notes.
#pragma once

struct pick_run;

// Runs one creation by run.all_or_selected: "i" the chosen order, "r" the
// ranges (each order in a transaction of its own), "b" the batch or the
// despatch group; any other letter does nothing. The caller begins a
// transaction before it and unlocks the order headers and commits after it.
void do_create(pick_run& run);

// What the end of a create run prints, from the rows written and the two
// print options.
struct pick_print_decision {
  bool nothing_to_print;  // the operator is told and nothing is printed
  bool list;
  bool notes;
};
pick_print_decision pick_decide_print(int row_count, char print_list, char print_despatch);
