// Posting one batch of sales-ledger journals: each journal's items checked,
// its own item made, its cross-references written, the items it names
// settled and its rows marked posted, all in one transaction.
#pragma once

// Posts the batch "SJnnnn" (its first six characters) on the form
// "post_batch" after the operator's F9 (F1 leaves with nothing written),
// and ends with the counts and a "press_return" list. The caller sets the
// message context "sl"/"journal_entry".
void sl_journal_batch_post(const char* batch_number);
