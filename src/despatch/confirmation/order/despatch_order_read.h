// The order read of the runs without the order screen: the header read with
// its lock and the refusals of orders that may not be despatched.
#pragma once

struct despatch_run;

// Reads the order run.order_no into run.header with lock, its extension
// records and its legal-paper record, after releasing the previous order's
// locks. 0 when the order may be despatched (the row stays locked), -1 when
// not; the status code is 0, -1, or -8 when another user held the header
// and the operator gave up waiting. A header that cannot be read (another
// failure than a missing row) is told and counted among the run's failed
// orders. A local subroutine of the run.
int ordread(despatch_run& run);

// After ordread refused an order the run was to despatch: one whose header
// another user held is counted among the orders the run refused.
void count_held_refusal(despatch_run& run);

// Selects the header's extension tables that despatch reads with it.
void despatch_header_extensions_select();
// The locked read of the order's header by the key, with its extension
// tables and legal-paper record, its before-image kept for the audit; the
// read's status, also in the status code.
int despatch_header_read_locked(despatch_run& run, char* key);

// Positions the run's order-line table before the order's first line (the
// key buffer holds 121 bytes).
void despatch_lines_position(despatch_run& run, const char* order, char* key);
// Selects the order line's extension tables that despatch reads and writes
// with it.
void despatch_line_extensions_select();
// Reads the order's next line into run.line with its extension records and
// its legal-paper record; false at the end of the order's lines. A line
// table that cannot be read also ends the walk: it fails the open
// transaction ("lines_unreadable"), so that nothing built on the walk
// commits.
bool despatch_next_line(despatch_run& run, char* key, const char* order);

// The legal-paper row of the line of the key (14 characters) into the run,
// when legal paper is in use; a line without one gets an empty row, never
// the row of the line before. False, the document failed, when it cannot
// be read.
bool despatch_line_legal_paper_read(despatch_run& run, char* line_key);
// The next line as the line entry walks them: with DA0514 or DA0619 in the
// display order of the order's history rows (the key holds the last line's
// key; a line gone since its history row was written is passed over),
// otherwise in key order.
bool despatch_next_entry_line(despatch_run& run, char* key, const char* order);
