// The posting analysis of a document's sales-ledger invoice rows: every
// posting of the run lands in one of the ten entries of the current row, a
// full row goes to the run's work table, and after the document its rows are
// copied into slinv.m with their final header fields.
#pragma once

struct invoice_run;

// Adds the current posting (run.post_*) to the current row: merged into an
// entry of the same key and codes, else the first empty entry; a full row is
// written first (write_analysis_row) and the posting starts the next.
void post_add(invoice_run& run);

// Numbers the current row ("/001", "/002" ...), writes it to the work table
// with its project, nominal-analysis and fixed-asset rows and its EC rows,
// and resets the entries.
void write_analysis_row(invoice_run& run);

// Copies the document's work rows into slinv.m with their final header
// fields and amounts, then records the sales history and updates the
// customer balances.
void post_invoice_rows(invoice_run& run);
