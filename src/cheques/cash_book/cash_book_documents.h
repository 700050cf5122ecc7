// The documents of a cash-book batch: the choice of a document (reference,
// payee), its header (amount, dates), its distribution lines ten a page, and
// its deletion.
#pragma once

#include "src/cheques/cash_book/cash_book_run.h"

// The document loop of the batch in hand until F1 (or a posting, F4). True
// when the batch was posted.
bool cash_book_documents(cash_book_run* run);
