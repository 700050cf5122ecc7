// The supplementary VAT table of an invoice: one row per VAT code used,
// saying whether the code is an ordinary or a supplementary VAT type; and
// the description of a VAT code.
#pragma once

struct invoice_run;

// Prints the table on a new page.
void supp_vat_table_print(invoice_run& run);
// The description of the VAT code (cevat.m), held in run.vat_desc until the
// next call; empty when the code is blank or not found.
const char* vat_code_desc(invoice_run& run, const char* code);
