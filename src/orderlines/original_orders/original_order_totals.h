// Totals of an original order: every original line summed over its part
// orders and counted as one line.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The value of the original lines that are not comments, from the original
// line key on while the lines belong to its order.
double orig_order_goods_value(const char* first_original_line, int opdet_handle, int oporigx_handle);

// Adds every original line of the order's base to the totals and counters
// (lines, open lines, back-ordered lines), then the order discount and its
// VAT.
void orig_order_totals_add(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_number,
                           int opdet_handle, int* lines_read, int* open_lines, int* back_lines,
                           currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                           int oporigx_handle);

// Clears the totals and counters, adds the original order of the number
// (resolved quietly), works out the margin, shows page 1 of the line pages
// and the totals on form "main" (current_cost as oi_show_totals), and gives
// the net value in *value_out.
void orig_order_totals(unsigned mode, ophead_rec* header, order_totals* totals, currency_ctx* currency,
                       const char* order_number, int opdet_handle, int* lines_read, int* open_lines,
                       int* back_lines, int* page, int* pages, int margin_flag, int discount_flag,
                       double* value_out, opheadl_rec* tax_details, ophead_xstruct* header_ext,
                       int oporigx_handle, int current_cost);
