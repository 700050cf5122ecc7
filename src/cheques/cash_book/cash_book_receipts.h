// The receipts of cash-book receipt documents (feature DA0538): each saved
// receipt document is offered to the receipt entry, which may number it;
// a deleted document or batch takes its receipts; a posted batch has its
// receipts marked printed (and printed with "AUTORECPRT").
#pragma once

#include "src/cheques/cash_book/cash_book_run.h"

// Whether the run's documents have receipts: receipts under DA0538.
bool cash_book_receipts_on(const cash_book_run& run);

// The receipt of the saved document whose header and extension are given:
// number (11 bytes) comes in as the document's reference and goes out as
// the receipt's number (a new one when the reference was blank). True when
// the receipt was accepted.
bool cash_book_receipt_entry(const cash_book_run& run, const cbbatch_rec& header, const cbbatch_xstruct& extension,
                             char* number);

// The receipt of the deleted document of the reference and payee.
void cash_book_receipt_deleted(const cash_book_run& run, const char* reference, const char* payee);

// Every receipt of the run's batch, which was deleted.
void cash_book_batch_receipts_deleted(const cash_book_run& run);

// The receipts of the run's batch, which is posted: marked printed, and
// printed when "AUTORECPRT" is "YES".
void cash_book_receipts_posted(const cash_book_run& run);
