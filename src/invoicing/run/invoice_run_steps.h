// The steps of the invoice run around its order loop, in the order the run
// takes them.
#pragma once

#include <vector>

struct invoice_run;

// The program's one run state, cleared by each run.
invoice_run& invoice_run_state();

// The EDI tables of the run, when EDI invoicing is on: false after the
// message of a table that failed.
bool invoice_run_open_edi(invoice_run& run);

// A batch run's consolidation and selection into the print-order list, then
// the number-range check of every run: 0, or -1 after
// "end_of_range_reached" (the work tables are left for the caller).
int invoice_run_select_orders(invoice_run& run);

// The document counters and run totals cleared before the first order.
void invoice_run_clear_totals(invoice_run& run);

// The document counters, the error count, the run's page counts and the run
// totals as they stood before a document: a document that is refused puts
// them back, so that the run reports (and numbers the pages of) only what it
// stored.
struct invoice_run_tally {
  std::vector<int> counts;
  std::vector<double> totals;
};
invoice_run_tally invoice_run_tally_of(invoice_run& run);
void invoice_run_tally_restore(invoice_run& run, const invoice_run_tally& kept);

// The orders of the run through the order loop.
void invoice_run_orders(invoice_run& run);

// The end of a run that got past its start: work tables removed, tables
// closed, the instant tail or the batch reports. The run's result: 0, or 2
// when documents were refused.
int invoice_run_finish(invoice_run& run);

// What the start opened before a refusal or at the end: the settings'
// tables, the nominal coding, the sales-tax connection, the charge classes
// and sysdir.m (the caller's own held sysdir.m is held again).
void invoice_run_release_start(invoice_run& run);
