// The start and the end of a despatch or ship note run: its checks,
// settings, options, tables and spools.
#pragma once

#include <cstdio>

struct note_spool;

struct note_run;

// Runs the start-up in its order: the system-key table, the legal-paper
// ship note's check of "CM_INSTAL" and its payment letters, the
// include-printed flag, the ship-note series and ship-form proposal, the
// settings, the options (the caller's or the form's), the tables and the
// document spool. False when the run returns at once (a refused check, a
// table that cannot be opened, told with "system_error" and its status,
// the options form left without F9, no document spool), having closed what
// it had opened.
bool note_start_up(note_run& run);

// A label spool of the run: the caller's, by the spool number the options
// hold for it, or the run's own class-21 spool opened on first use. Null
// when it cannot be had.
FILE* note_label_spool(note_run& run, note_spool& spool, int caller_spool);

// A table the run cannot read or write ends it: the rows of the order
// being printed rolled back and its pages taken off the spools,
// "system_error" with the status, then finish with status 1.
[[noreturn]] void note_storage_failed(int status);

// Whether a walk's failed read is the end of its rows rather than a storage
// failure.
bool note_rows_ended(int status);
// The status of a read, after ending the run on any failure but the end of
// the rows: a damaged row is never taken for one that is not there.
int note_read_checked(int status);

// Ends the run: the document count handed back, the run's own spools
// closed (its document spool only when a document was printed),
// "no_desp_notes" when nothing was printed, and the tables closed.
void note_finish(note_run& run);
