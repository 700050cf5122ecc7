// The tail of an invoice or credit note: the captions of the document
// (copy type, credit-note texts, settlement-discount texts, page numbers,
// continuation), the local VAT texts and the block "tail_details".
#pragma once

#include <string>

struct invoice_run;

// Prints the tail; the result of the last payment-type print or 0.
int tail_section_print(invoice_run& run);
// The document's total in distribution unit 0 to 4 (DA0743) as the tail
// prints it, of the unit's decimals; empty for a blank unit.
std::string distribution_total_text(const invoice_run& run, int unit);
// Fills the captions; run at the top of every page and before the tail.
void doc_captions(invoice_run& run);
// Fills the ten local VAT texts of the document's VAT analysis.
void vat_texts_fill(invoice_run& run);
