// A purchase line's stored codings as the coding screen's list of rows:
// loading them into the list and writing the list back.
#pragma once

#include "src/purchasing/coding/coding_row_nodes.h"

// The line's codings (type letter, 22-character reference) in key order as
// a new list: code, job and expense, the project row's codes, with DA0940
// the document's VAT code and flag; the value stored (with DA0370 an
// invoice line's value less its non-recoverable VAT) and, with DA0370, the
// non-recoverable VAT. A line without codings gives one row of the default
// code (category, analysis, segment_text) and the whole line value. The
// coding context must be open; the caller frees the list.
po_nl_row* po_nl_rows_load(const char* reference, char type, const char* category, const char* analysis,
                           const char* segment_text, double line_value);

// Writes the rows from head up to the first without a code as the line's
// codings 000000 onwards (codings on file rewritten, the others written new
// with an empty legal-paper record), with their project rows, and deletes
// the line's codings beyond them. With DA0370 and DA0361 each row carries
// its non-recoverable and recoverable VAT (an invoice row its own amount,
// others by vat_code), the last row taking what the rounded rows leave of
// the line's totals. One storage transaction: false, the codings left as
// they were, when one stayed held by another user or failed to write.
bool po_nl_rows_save(const po_nl_row* head, const char* reference, char type, double line_value, char* vat_code,
                     int decimals);
