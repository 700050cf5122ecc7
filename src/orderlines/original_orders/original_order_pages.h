// The line array over an original order: one row per original line, its
// parts added up, eight rows a page, and the paging state of the line
// context over those rows.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The original lines of the order, as pages of 8 rows (at least one),
// shown as page 1 on the form.
int orig_page_count(const char* form, int oporigx_handle, const char* order_number);

// The paging state at the first original line: row, page and line counter
// 0, reading -1 (the rows show stored lines).
void orig_pages_init(line_ctx* line, int oporigx_handle, const char* order_number);
// The paging state at original line n (from 1): its row and page, the line
// counter the lines before that page.
void orig_pages_at_line(line_ctx* line, int oporigx_handle, const char* order_number, int n);

// Fills rows first to last with the original lines of the order's base
// after original line number after_line, each summed over its parts; a
// line of several parts shows the "oo_multiple" mark as "back_ind". Each
// row's saved slot gets its original line key; cursor (15 bytes) ends on
// the key of the next original line to show, blank when the order's lines
// end. Rows past the last original line stay as they were. current_cost:
// the order is valued at cost (customer_internal).
void orig_lines_page(int first, int last, int show_margin, int line_handle, char header_status,
                     const ophead_rec* header, currency_ctx* currency, char* cursor, int after_line, int unit_mode,
                     int toggle, int oporigx_handle, int current_cost);
