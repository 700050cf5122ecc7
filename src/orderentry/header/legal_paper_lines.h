// The legal-paper rows of an order's lines brought in line with its header
// after the header's delivery state, tax operations or rates changed.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// Walks the order's lines in key order on the line handle. For each line
// that is not a comment: its legal-paper row must be on file and the
// header's and the line's tax operations must still decide its taxes (the
// line keeps the six codes it holds, which the operator may have set on the
// tax-comment screen); the price basis of the header's row follows the line
// (2 for a forward order, a quotation or standard order and a back-ordered
// line, 1 for an allocated line, 4 otherwise); the line's VAT and net value
// are worked out again at the decimals, and the line and its row are
// rewritten and released. -1 when every line was updated (also outside
// legal paper), 0 at the first line that could not be (those before it stay
// updated) or when the order's lines cannot all be read (none is).
int legal_paper_lines_update(const ophead_rec* header, opheadl_rec* header_lp, int line_handle, int decimals);
