// The documents of a refund batch as the cash posting sees them: the
// operator's choices before the batch posts, each refund's number and
// payment order inside its transaction, and what its advice and cheque
// print once the batch stands.
#pragma once

#include <vector>

#include "src/salesledger/cash_posting/cash_posting_state.h"

// At a terminal, before the batch's transaction: whether remittance advices
// print ("printrem") and, for a first line paid by cheque or payment order,
// the first document number ("cheqno" of form "main"). False when the
// operator left with F1 at the number: nothing is posted.
bool cash_refund_questions(cash_posting& run, const slcash_rec& first, bool interactive);

// Whether a refund item's payment type can be posted by this batch: one by
// cheque or payment order needs the batch's documents of the same kind.
bool cash_refund_type_posted(const cash_posting& run, char payment_type);

// A posted refund by cheque or payment order: its document number written
// into the cheque-number field of every line, and with "PG_INSTAL" its
// payment order added. False when the order could not be stored.
bool cash_refund_number(cash_posting& run, std::vector<slcash_rec>& lines);

// What the refund's advice and document print: the items it pays, what it
// leaves unallocated and its discount. False when a paid item cannot be
// read.
bool cash_refund_document(cash_posting& run, const std::vector<slcash_rec>& lines, int decimals);
