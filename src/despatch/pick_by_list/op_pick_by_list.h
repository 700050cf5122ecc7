// Despatch by pick list: the picked lines of a pick list (or of an EDI pick
// file) confirmed as the orders' allocation, and every order made ready
// handed to despatch confirmation.
#pragma once

struct pick_by_list_run;

// The program; ends with finish(0).
[[noreturn]] void op_pick_by_list();

// The chosen path: the EDI pick file when one was given in EDI mode, else the
// pick list. 1 when at least one order was made ready.
int pick_run_dispatch(pick_by_list_run& run);

// The form "run_summary" with the run counts, until the operator goes on.
void pick_run_summary(const pick_by_list_run& run);
