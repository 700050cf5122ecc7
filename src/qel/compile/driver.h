// The `qel' tool: its command line, options and compile path.
#pragma once

namespace qel {

// Runs the tool; 0 when it printed its usage, otherwise the process ends
// through qel_exit (0 success or syntax check only, 1 any failure).
int qel_main(int argc, char** argv);
void print_usage();
void set_debug_flags(const char* letters);
// The format override of the system key "RWOVERRIDE" (1 for "YES").
int format_override();

}  // namespace qel
