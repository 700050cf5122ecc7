// Order totals of the order-input library: cost, weight, volume, net and
// gross value, allocated quantity, customs duty and surcharge recounted from
// the order's lines and stored in its header.
#pragma once

#include "src/cyclor/order_context.h"

// Adds the order's lines (read through line_handle) into the totals and
// raises the three counters (lines read, open lines, back-ordered lines);
// ends by storing the totals in the header (oi_header_totals).
void oi_count_totals(ophead_rec* header, unsigned mode, order_totals* totals, const char* order_no,
                     int line_handle, int* lines_read, int* open_lines, int* back_lines,
                     currency_ctx* currency, opheadl_rec* tax_details, ophead_xstruct* header_ext);
// Zeroes the totals and counters, recounts, works out the margin and the
// pages of the line array, gives the net value in *value_out and shows the
// totals on form "main" (margin_flag and discount_flag as oi_show_totals).
void oi_reset_totals(unsigned mode, ophead_rec* header, order_totals* totals,
                     currency_ctx* currency, const char* order_no, int line_handle,
                     int* lines_read, int* open_lines, int* back_lines, int* page, int* pages,
                     int margin_flag, int discount_flag, double* value_out,
                     opheadl_rec* tax_details, ophead_xstruct* header_ext);
