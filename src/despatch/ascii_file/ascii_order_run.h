// The file mode of despatch confirmation: the ASCII despatch file run order
// by order, the checks that reject an order, and the despatch of an
// accepted one. Local subroutines of the run; nothing waits on an operator
// or a lock, every refusal goes to the run log.
#pragma once

struct despatch_run;

// opadesp: runs the whole file of run.ascii (opened, its log started) and
// writes the end block. The run's result is the context's error flag.
void opadesp(despatch_run& run);

// check_ascorder: the HEADER's order read with lock, its customer locked and
// its currency set. Null when the order may be despatched, else the text
// that rejects it.
const char* check_ascorder(despatch_run& run);

// ascii_ordread: the order header read with lock at once (no waiting) and
// checked for despatch from a file. Null, or the text that rejects it.
const char* ascii_ordread(despatch_run& run);

// process_ascorder: the despatch of an accepted order: its totals, stock
// memo number and HEADER values, its lines, its completion, and the
// customer's order balance.
void process_ascorder(despatch_run& run);
