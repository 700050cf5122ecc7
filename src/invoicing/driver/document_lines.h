// The pass over an invoice document's order lines.
#pragma once

struct invoice_run;

// Every line of the order in key order that belongs on the document:
// ledger codes checked, valued and posted, printed with its batch and
// serial-number section. *account_errors is set to -1 when a line's codes
// were replaced; the legal-paper detail rows add to *lp_total.
void document_lines(invoice_run& run, int* account_errors, int projects_on, double* lp_total);
