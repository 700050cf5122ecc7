// The load report's block of a loaded order: the order with its status, the
// line heading and every line of the order.
#pragma once

#include <string_view>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"

// What an order block needs besides the header.
struct load_print_settings {
  char load_mode = 'O';  // "O": allocated quantities; "I": despatched ones
  int qty_dec = 2;       // "STQTYDEC"
  int value_dec = 2;     // "STVALDEC"
};

// The lines of an order in key order, read through the lines handle (the
// load reads them before its commit, inside the order's transaction).
std::vector<opdet_rec> read_order_lines(int lines_handle, std::string_view order_no);

// Prints the order (block "order"), the line heading ("line_head") and its
// lines ("line"; a comment line shows only its warehouse and text) on the
// load report, whose print form is in use from its opening to its close.
void print_order(const std::vector<opdet_rec>& lines, const ophead_rec& header, bool credit_note,
                 const load_print_settings& settings);
