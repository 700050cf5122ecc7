// The sales-ledger posting of a document by a run that posts its own
// invoices ("OPSLPOST" "YES" or "DIRECT"): the document's invoice rows are
// posted to the ledger (its open item, turnover, VAT registers, nominal
// lines) inside the document's own transaction, so that the order, its
// number, its invoice rows and its ledger item stand or fall together.
#pragma once

struct invoice_run;

// Posts the current document's rows; true when the run does not post
// itself, the document wrote no rows, or its invoice was posted. Otherwise
// the document's transaction is failed with the reason (the posting's own
// blocks on the system log say why it refused) and the result is false.
bool post_document_to_ledger(invoice_run& run);
