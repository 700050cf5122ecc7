// The document driver of the invoice run: one invoice or credit note of the
// current order printed and posted from page header to tail, with its due
// date and payment-terms text.
#pragma once

struct invoice_run;

// Prints and posts the document of the order in run.head. account_errors is
// set to -1 when a line's ledger codes had to be replaced (left as it was
// otherwise); projects_on is non-zero when lines carry project codes.
void print_invoice_document(invoice_run& run, int* account_errors, int projects_on);

// Counts a page of the document kind, takes the kind's batch-information
// setting, and prints the page header.
void start_document_page(invoice_run& run);
