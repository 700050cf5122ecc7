// The texts of an order printed into an invoice's line blocks: the order's
// delivery texts, its invoice header texts and a line's extra texts.
#pragma once

#include <functional>
#include <string>

struct invoice_run;

// One text table of orders or lines: the file, the width of the owner's
// key (10 an order, 14 a line), the row size and where the document type
// and the text stand.
struct text_table {
  int file;
  int owner_width;
  int row_size;
  int code_offset;
  int text_offset;
};

// The order's (or the line's) rows of the table, in key order: the text of
// each row whose document type passes the test and whose text is not
// blank is given to print_one.
void order_text_rows(text_table table, const char* owner, const std::function<bool(const std::string&)>& printed,
                     const std::function<void(const std::string&)>& print_one);
// The header text table (ophtxt.m) and the line extra text table (opxtxt.m).
text_table order_header_text_table();
text_table line_extra_text_table();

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
