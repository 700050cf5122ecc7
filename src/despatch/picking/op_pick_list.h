// The picking-list program: its entry for an interactive run or a call from
// order entry, and its set-up.
#pragma once

#include "src/orderentry/upper_calls.h"  // pick_caller_handles

struct pick_run;

// The picking-list program. An empty or absent caller name is an interactive
// run; otherwise order entry calls it with its program name, a buffer
// holding the order number and its five open tables, and gets auto_result.
int op_pick_list(const char* caller_name, const char* caller_buffer, const pick_caller_handles& handles);

// The entry's part before any action: clears the run state, sets the
// switches and statics, selects the company and application, and runs
// do_init.
void pick_run_start(pick_run& run, const char* caller_name, const char* caller_buffer,
                    const pick_caller_handles& handles);

// The set-up, once per run: settings, switches, the despatch-hold context,
// stock settings, the tables (opened, or the caller's), the main form of an
// interactive run, the mode letters and the start of the row sequence.
void do_init(pick_run& run, const pick_caller_handles& handles);
