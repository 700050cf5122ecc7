// The VAT register entries of a posted cash-book batch: one entry per
// document (ledger "CB", type "PMT" for payments, "REC" for receipts) with a
// line per distribution line that has a VAT code.
#pragma once

#include "src/cheques/cash_book/cash_book_run.h"

// Writes the entries of every document of the batch. -1 when all were
// written, 0 when one failed or the batch could not be read.
int cb_vat_register_post(const cash_book_run& run);
