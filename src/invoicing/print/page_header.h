// The page header of an invoice or credit note: "header1_details" and
// "header2_details" with the header field set and the fields added here,
// the payment types under them and the batch column heading.
#pragma once

struct invoice_run;

// Prints the header of one page (the first and every page after an
// overflow).
void page_header_sections(invoice_run& run);
// Declares the header field set and the added header fields into the
// current block; run.header_count is the last field number.
void header_fields_use(invoice_run& run);
// 1 when the print form has a bank field ("bank_name", "branch_number",
// "branch_address", "bank_acc_no", "bank_sort_code"), else 0.
int bank_fields_exist(const char* print_form);
// Declares the five bank fields of the document's customer after *counter.
void bank_fields_use(invoice_run& run, int* counter);
