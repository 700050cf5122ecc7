// The invoice run's calls of the sales-tax library (feature DA0263): the
// connections of a batch run, the tax of one order line and the tax form of
// an address. Without DA0263 none of them does anything.
#pragma once

struct invoice_run;

// Connects once at the start of a batch run; the texts are cleared.
void invoice_tax_connect(invoice_run& run);
// Disconnects what the run connected (normal and fatal ends alike).
void invoice_tax_disconnect(invoice_run& run);
// The sales tax of the run's current line (run.line, run.line_x) for the
// document: mode 3 for a credit note, else 2; the header's tax date is the
// document date for the call when it is blank. The four tax texts go to
// run.tax_text. Non-zero on success, 0 when the tax cannot be worked out.
int invoice_line_tax(invoice_run& run, const char* document_date, const char* document_no);
// The tax form of an address of the account: run.country_ind is set; the
// 97-byte output is cleared and filled when the indicator is not 0. Returns
// the indicator.
int invoice_tax_address(invoice_run& run, const char* account, const char (*lines)[34], char* output);
