// Invoice and credit-note numbers: the check that number ranges can supply a
// whole run, and the reference given to each document from a number range,
// a VAT protocol number or the series records "OPLASTINV" and "OPLASTCRN".
#pragma once

struct invoice_run;

// 0 when every range the run will use holds enough numbers for
// invoice_count and credit_count, -1 when one does not. Sets the range
// types and codes of the run.
int check_invoice_ranges(invoice_run& run);

// Gives the current document its ten-character reference in inv_no (the
// first step of start_invoice).
void invoice_reference_assign(invoice_run& run);
