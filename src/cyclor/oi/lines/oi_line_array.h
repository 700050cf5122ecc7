// The order's lines in the array of rows on the line form, eight rows a
// page: starting the paging state, filling and blanking rows and pages,
// moving to the next row or page and showing one line again.
#pragma once

#include "src/cyclor/oi/order_context.h"

// Rows of a page of the line array.
inline constexpr int oi_rows_per_page = 8;

// Whether a read's status is a row or "no row": one that failed is said
// (the open transaction marked failed, naming what was read, or
// "system_error" shown when none is open) and false.
bool oi_row_read(int status, const char* what);

// Starts the paging state of the line context from the order's line count
// (page 1 of it shown on "main"): row 0, page 0, reading -1, nothing dirty.
void oi_line_ctx_init(line_ctx* line_ctx, int line_handle, const ophead_rec* header);

// Puts one line into a row of the line form. Quantities are the ordered
// ones until the order is despatched (status "7" to "9"), then the
// despatched ones; a bundle component shows no value. With current_cost
// (an order valued at cost: customer_internal) the value is the ordered
// quantity at cost, blank for a bundle line or component.
void oi_show_row(int unit_mode, opdet_rec* line, currency_ctx* currency, int row, int show_margin,
                 char header_status, const line_lp_area* line_lp, int toggle, const opdet_xstruct* line_ext,
                 int orig_orders, int current_cost);

// Blanks one row, or the rows first to last.
void oi_clear_row(int row, int toggle);
void oi_clear_rows(int first, int last, int toggle);

// Fills rows first to last with the order's lines after line number
// after_line, storing each row's line key in its saved slot; rows beyond
// the last line stay as they were. key_text receives the start key. With
// DA0514 or DA0619 the lines follow their display order (opdeth.m key 2),
// so a line inserted between two others shows between them.
void oi_show_rows(int first, int last, int show_margin, int line_handle, char header_status,
                  const ophead_rec* header, currency_ctx* currency, char* key_text, int after_line,
                  int unit_mode, int toggle, int orig_orders, int current_cost);

// The next page: counted, and unless held, blanked and filled after the
// context's last line.
void oi_next_page(order_ctx* order, line_ctx* line_ctx);

// The next row; past the last row it wraps to the first and pages.
void oi_next_row(order_ctx* order, line_ctx* line_ctx);

// Reads the line of the row again (both buffers zeroed when it is gone),
// gives it the warehouse and product of the stock key (22 characters) and
// shows it.
void oi_reload_row(int unit_mode, int line_handle, opdet_rec* line, opdet_xstruct* line_ext,
                   currency_ctx* currency, const char* stock_key, int row, int show_margin, char header_status,
                   order_ctx* order, int toggle);
