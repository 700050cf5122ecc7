// The load report's block of a loaded order: the order with its status, the
// line heading and every line of the order.
#pragma once

#include <cstdio>

#include "src/cyclor/rows/order_header.h"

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
