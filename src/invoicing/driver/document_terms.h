// The due date and payment-terms text of an invoice document, from the
// payment-letters tables when that module is in use, else from the
// sales-ledger payment terms.
#pragma once

struct invoice_run;

// Sets run.letters_due, run.due_date (kept as the document start gave it
// when no rule applies), run.terms_text and the payment category row.
void document_due_date_and_terms(invoice_run& run);
