// The load report's blocks for orders and errors: each loaded order with its
// lines, and the error lines of refused orders and lines.
#pragma once

#include <cstdio>
#include <string>

#include "src/cyclor/order_header.h"

// One error line: "sys_form" is selected on the spool, its block
// "error_message" printed with the text, and the form released.
void load_report_error(FILE* spool, const std::string& text);

// The text of a refusal, made with a format of the load's error texts.
std::string load_error_text(const char* format, const char* a, const char* b = "", const char* c = "",
                            const char* d = "");

// What an order block needs besides the header.
struct load_print_settings {
  char load_mode = 'O';  // "O": allocated quantities; "I": despatched ones
  int qty_dec = 2;       // "STQTYDEC"
  int value_dec = 2;     // "STVALDEC"
};

// Prints the order (block "order"), the line heading ("line_head") and
// every line of the order read in key order through the lines handle
// ("line"; a comment line shows only its warehouse and text).
void print_order(FILE* spool, int lines_handle, const ophead_rec& header, bool credit_note,
                 const load_print_settings& settings);
