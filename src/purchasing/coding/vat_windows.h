// The windows of a purchase line's coding: the VAT postings of each coding
// row, and the non-recoverable VAT shared over the rows.
#pragma once

#include "src/purchasing/coding/coding_row_nodes.h"

// Mode 2: the screen's rows from node; mode 1: the stored codings of the
// line whose key begins with key_prefix (23 characters). Shows, row by row,
// the goods, VAT, debit and credit accounts of the VAT code (blank:
// "POVATCODE") with their amounts. F1 leaves, F3 the first row, F6 and F7
// the next and previous row with a code.
void po_vat_glcodes_window(char* vat_code, po_nl_row* node, int decimals, const char* key_prefix, int mode);
// The non-recoverable VAT of the coded rows from node (a page at most):
// entered for an invoice line (type letter "I" of key_prefix; F9 stores the
// amounts into the rows), shown for other lines. F1 leaves.
void po_nonrec_apportion_window(po_nl_row* node, const char* key_prefix, int decimals);
