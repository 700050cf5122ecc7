// The texts of an order printed into an invoice's line blocks: the order's
// delivery texts, its invoice header texts and a line's extra texts.
#pragma once

struct invoice_run;

// Each prints the rows for the order (or "%-14.14s" of the line key) whose
// document type is "di" or "ds" (delivery texts also "d", the two header
// text tables also blank) and whose text is not blank, on "line_details_bh"
// for a bundle header line type, "line_details_bd" for a bundle marker,
// else "line_details"; a row that does not fit is printed again after the
// page overflow.
void order_texts_print(invoice_run& run, const char* order_no, const char* line_type, const char* bundle_marker);
void invoice_header_texts_print(invoice_run& run, const char* order_no, const char* line_type,
                                const char* bundle_marker);
void line_extra_texts_print(invoice_run& run, const char* line_key, const char* line_type, const char* bundle_marker);
