// The EDI invoice files: one head row per EDI invoice or credit note and one
// detail row per line, in the day's tables of the EDI directory, for an EDI
// translator to collect.
#pragma once

struct invoice_run;

// Opens (creating when missing) the day's head and detail tables and opens
// eostatic.m read-only (run.eo_static_ok), a company without it having no
// partner rows. Called once at the run's start when run.eo_on; false after
// "cannot_open" naming a table that failed.
bool eo_files_open(invoice_run& run);
// Closes the three tables.
void eo_files_close(invoice_run& run);

// Writes the head row of the current document (run.head, run.inv_no); a
// head row already in today's file is replaced, its old detail rows
// deleted and the overwrite logged.
void eo_head_write(invoice_run& run);

// Writes the detail row of the current line (run.line) with its goods value
// as valued for the document, and counts its VAT code in the document's
// ten slots.
void eo_det_write(invoice_run& run, double goods_value);

// Completes the head row of the document after it was printed: its VAT
// codes and detail-row counts, the rate, goods and VAT of each code from the
// document's VAT analysis, and the settlement amount (run.tail_texts)
// apportioned over the codes by goods, or by goods and VAT when
// run.sett_gross; the rounding remainder goes to the largest share.
void eo_settlement_apportion(invoice_run& run);

// Logs on the system log that the head row of the current document was
// overwritten.
void eo_overwrite_warn(const char* order_no);
