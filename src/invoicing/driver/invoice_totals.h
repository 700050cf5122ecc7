// Document totals of an invoice: the order discount with its VAT and
// postings, the VAT analysis postings, the letters VAT list, the local
// currency figures and the run totals by document kind.
#pragma once

struct invoice_run;

// Prints the order-discount block (when the header carries a discount) and
// scrolls the line details.
void print_discount_details(invoice_run& run);

// Completes the current document's totals after its lines.
void document_totals(invoice_run& run);
