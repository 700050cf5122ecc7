// The `qel' tool: its command line, options and compile path.
#pragma once

namespace qel {

// Runs the tool; 0 when it printed the usage asked for (-h), 1 when it
// printed it for a command line without a report; otherwise the process
// ends through qel_exit (0 success or syntax check only, 1 any failure).
int qel_main(int argc, char** argv);
void print_usage();
void set_debug_flags(const char* letters);
// The format override of the system key "RWOVERRIDE" (1 for "YES").
int format_override();
// Interrupts: the signal only notes one; the run ends at the next
// statement, progress line or parameter answer (qel_interrupt_check),
// where giving back its files and tables is safe.
void qel_catch_interrupt(bool breaking_reads = false);
// While on, an interrupt also ends a read that waits (an operator's answer
// at a line-mode prompt); elsewhere reads and writes go on undisturbed.
void qel_interrupt_breaks_reads(bool on);
// Ends the run after an interrupt: its temporary files, block reports and
// tables given back, "Interrupted ..." told, status 1.
[[noreturn]] void qel_on_interrupt();
void qel_interrupt_check();

}  // namespace qel
