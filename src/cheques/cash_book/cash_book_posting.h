// The posting of a cash-book batch (F4 in the document choice): the print
// run of a payment batch, the nominal transfer rows and posting file, the
// cash-book transfer text and the postings that read them.
#pragma once

#include "src/cheques/cash_book/cash_book_run.h"

// Posts the batch in hand. The marker row shows "p" while the postings run
// and "y" once they are done; the audit row becomes "P". True when posted;
// false with the batch unchanged when it was refused or stopped before the
// postings began.
bool cash_book_post(cash_book_run* run);
