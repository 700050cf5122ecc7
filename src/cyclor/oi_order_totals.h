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
