// The VAT register entries of a posted cash-book batch: one entry per
// document (ledger "CB", type "PMT" for payments, "REC" for receipts) with a
// line per distribution line that has a VAT code.
#pragma once

#include <map>
#include <string>

#include "src/cheques/cash_book/cash_book_run.h"

struct cevatreg_rec;

// Writes the entries of every document of the batch, their base amounts at
// each document's conversion (the documents' keys to them, DA0659). -1
// when all were written, 0 when one failed or the batch could not be read.
int cb_vat_register_post(const cash_book_run& run, const std::map<std::string, currency_conversion>& conversions);

// Whether the VAT register row belongs to the document: ledger "CB" and
// "PMT" (mode 'P') or "REC", the document's reference and payee, the
// working company, the period and year.
bool vat_reg_duplicate(const cevatreg_rec& row, const cbbatch_rec& document, const char* period, const char* year,
                       char mode);

// Whether the document may be kept: when the VAT register holds rows of the
// same document the operator is asked ("vat_duplicate"); F9 keeps it, F1
// returns to the amount (false). False also when the register cannot be
// read (after "vat_register_read_error").
bool cash_book_vat_duplicate_check(const cash_book_run& run, const cbbatch_rec& document);
