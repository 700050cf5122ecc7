// The EDI invoice files: one head row per EDI invoice or credit note and one
// detail row per line, in the day's tables of the EDI directory, for an EDI
// translator to collect.
#pragma once

struct invoice_run;

// Opens (creating when missing) the day's head and detail tables and opens
// eostatic.m read-only (run.eo_static_ok). Called once at the run's start
// when run.eo_on.
void eo_files_open(invoice_run& run);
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

// The VAT figures of one entry of the document's VAT analysis.
struct eo_vat_figures {
  const char* code;  // VAT code; blank or empty for the default code
  double rate;
  double goods;
  double vat;
};

// The document's settlement figures for the head row.
struct eo_settlement {
  double amount;          // the settlement amount of the document
  double document_goods;
  double document_gross;
  int decimals;           // of the document currency
};

// Completes the head row of the document after it was printed: its VAT
// codes, counts, rates, goods, VAT and the settlement amount apportioned
// over the codes (by gross when run.sett_gross).
void eo_settlement_apportion(invoice_run& run, const eo_vat_figures* analysis, int entries,
                             const eo_settlement& settlement);

// Logs on the system log that the head row of the current document was
// overwritten.
void eo_overwrite_warn(const char* order_no);
