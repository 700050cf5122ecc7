// The tables of an invoice run: the order, customer and module tables it
// reads, the batch table whose exclusive open is the batch lock, and the
// work tables it creates and deletes.
#pragma once

#include <string>

struct invoice_run;

// Opens the parameter record of a batch run (mapped path, read whole, the
// file deleted): 0, or -1 after "cant_open_tmp_file".
int invoice_run_read_params(invoice_run& run);

// Opens ophead.m for a batch run: exclusively when it consolidates with
// "OPCONINVEX", the operator offered F9 to retry while another user holds
// it. 0, or -1 when the operator leaves.
int invoice_run_open_headers(invoice_run& run, bool exclusive);

// The order, customer, legal-paper, schedule, stock and service tables of
// the run. 0, or -1 after the pop-up of a missing schedule table.
int invoice_run_open_tables(invoice_run& run);

// The batch lock: a run lock on the batch's name among all the company's
// runs, and its batch table opened, created when missing (one a stopped
// run left is taken over). 0; 1 after "batch_locked" (another live run
// holds it) or "cannot_open".
int invoice_run_take_batch(invoice_run& run);

// The run's work tables (invoice rows; project, fixed-asset and nominal
// analysis rows when in use). 0, or -1 after "cannot_open".
int invoice_run_create_work_tables(invoice_run& run);

// Closes and deletes the work tables and the batch table, and lets the
// batch go.
void invoice_run_remove_work_tables(invoice_run& run);

// Closes every table the run opened itself (the caller's ophead.m of an
// instant run stays open).
void invoice_run_close_tables(invoice_run& run);

// Closes a handle when open and marks it closed.
void close_handle(int& handle);
