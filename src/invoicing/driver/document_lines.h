// The pass over an invoice document's order lines.
#pragma once

struct invoice_run;

// Every line of the order in key order that belongs on the document:
// ledger codes checked, valued and posted, printed with its batch and
// serial-number section. *account_errors is set to -1 when a line's codes
// were replaced; the legal-paper detail rows add to *lp_total.
void document_lines(invoice_run& run, int* account_errors, int projects_on, double* lp_total);

// Whether the current product line prints its batch and serial-number
// section under the document's batch setting: "A" always, "T" for batch or
// FIFO-batch products, "S" for serial-numbered products (and, on invoices
// with serial numbers in the cost queue, products numbered on their lines).
bool batch_section_due(const invoice_run& run);
