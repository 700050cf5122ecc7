// Settlement terms of an invoice-entry document by category: the terms
// screen of the header's category on F3 or F9 of the header details.
#pragma once

struct invoice_document;

// Runs the settlement terms of the header's category over the document's
// total (their screen on F3, the key that ended the entry) and copies the
// accepted terms back into the header; false when they were refused (the
// header unchanged).
bool invoice_settlement_terms_entered(invoice_document* document, int key);
