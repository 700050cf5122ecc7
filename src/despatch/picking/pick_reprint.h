// Reprinting a picking list: the list and print options asked, and the list
// printed again in the layout its rows call for, with its despatch notes.
#pragma once

struct pick_run;

// The list number, then the print options unless the number was abandoned;
// the function key as the last of them left it (9 to reprint).
void get_reprint(pick_run& run);

// The reprint run between its start and end entries in the run log: the
// batch layout decided from the list's rows (the queue tables opened or
// closed to match), the list printed unless print_list is "n", the despatch
// notes when print_despatch is "y". A list that has gone since it was
// chosen prints nothing and logs no end.
void do_reprint(pick_run& run);
