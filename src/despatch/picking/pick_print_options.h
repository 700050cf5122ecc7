// The print options of a create or reprint on the form "print_options", and
// the order of the analysis codes for despatch notes in that sequence.
#pragma once

struct pick_run;

// Asks print_list, sep_by_order (with weights and volumes), print_despatch,
// sequence, services and, when pick zones are in use as well, zone; on F9
// checks them in that order, resuming at the first refused field. With
// sequence "a" the analysis order is asked too. Function key 9 when all are
// valid, 1 when this form or the analysis form is abandoned.
void get_opts(pick_run& run);

// Asks "index1" to "index3" on the form "analysis_sequence", each 0 to 3
// ("wrong_sequence" otherwise); on F9 each less 1 goes into the three
// bytes of order. -1 after F9, 0 after F1.
int analysis_sequence_entry(char* order);
