// The pages of a cash-book document as the document VAT routines of the tax
// library see them (vat_doc_row, one page of ten lines), and the six access
// routines through which those routines read and rewrite the pages of
// cbbatch.m: cash_book_vat_ops.
#pragma once

#include "src/tables/cash_book/cash_book_rows.h"
#include "src/tax/registers/vat_document.h"

// The page row with its extension as a VAT document row, and back: key,
// nominal codes, narratives, "G"/"V", VAT codes, amounts and VAT rates;
// under the VAT registers (DA0370) also the line VAT amounts (the row's
// non-recoverable column) and the second amounts (its base column), and
// without the conversion records (DA0659) the reciprocal of the line rate;
// under DA0659 the run's current conversion.
void cb_row_to_vat_line(const cbbatch_rec& row, const cbbatch_xstruct& extension, vat_doc_row* record);
void vat_line_to_cb_row(const vat_doc_row& record, cbbatch_xstruct* extension, cbbatch_rec* row);

// The access routines, in the order of vat_doc_ops, on a handle of
// cbbatch.m:
// The next page row of the document of the first 26 characters of the key
// (mode N, key 1, no lock): -1 read, 0 at another document, at the end or
// when the read fails (a failed read also fails the open transaction).
int cb_vat_line_next(int handle, void* record, const char* document_key);
// The stored page of the record's key, read with lock, takes the record's
// fields and is rewritten with its extension: the status of the rewrite
// (negative: not made).
int cb_vat_line_rewrite(int handle, void* record);
// A page the record adds after the last: the document's first page is the
// template, the record's fields go in and the copy carries no document
// amount. The status of the write.
int cb_vat_line_write(int handle, void* record, const char* document_key);
// "%-26.26s%6d" of the document key and the page.
void cb_vat_line_key(void* record, const char* document_key, int page);
// The first 26 characters of the record's key.
void cb_vat_doc_key(const void* record, char* document_key);
// The page number from the 27th character of the record's key on.
void cb_vat_line_page(const void* record, int* page);

inline constexpr vat_doc_ops cash_book_vat_ops{cb_vat_line_next, cb_vat_line_rewrite, cb_vat_line_write,
                                               cb_vat_line_key,  cb_vat_doc_key,      cb_vat_line_page};
