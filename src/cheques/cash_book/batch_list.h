// The batch list of a cash-book batch: every document with its lines and
// the batch total, printed to a class-2 spool on "print_form".
#pragma once

#include "src/cheques/cash_book/cash_book_run.h"

// Prints the list. True when the spool was written.
bool cash_book_batch_list(const cash_book_run& run);
