// The interactive picking-list program: the action menu on form "main" and
// the passes it drives, each one transaction.
#pragma once

struct pick_run;

// get_main: the action letter C, D or R (either case) with F9, or F1.
void get_main(pick_run& run);

// get_input: the menu, then what the chosen action needs; returns with F1
// (leave the program) or F9 (everything is filled in).
void get_input(pick_run& run);

// The passes of an interactive run until the operator leaves the menu; ends
// the program.
[[noreturn]] void pick_passes(pick_run& run);
