// Paging the line array backwards, filling a page from a line key, fetching
// the line of the current row for amendment and preparing a new line.
#pragma once

#include "src/cyclor/oi/order_context.h"

// A line number to show next and the row it goes into.
struct oi_line_row_pair {
  int lineno;
  int row;
};

// Resets the line context for a new line of the order: zeroed rows, the
// header's warehouse when new lines copy it, unit conversions of 1 and the
// header extension columns that new lines take.
void oi_new_line_ctx(line_ctx* line_ctx, order_ctx* order);

// Fills the rows from the current row to the last with the lines from the
// number of the key on; last_line becomes the number of the last line shown.
void oi_show_page(order_ctx* order, line_ctx* line_ctx, const char* line_key);

// Shows the order's line of the pair's number (or the next one) in the
// pair's row and stores its key in the row's slot; the pair's number moves
// past it. With DA0514 the number is looked up as a display place of
// opdeth.m first. 1 when a line was shown, 0 at the end of the order.
// current_cost: the order is valued at cost (customer_internal).
int oi_show_line_row(int row, int show_margin, int line_handle, char header_status, const ophead_rec* header,
                     currency_ctx* currency, char* key_text, oi_line_row_pair* pair, int unit_mode, int toggle,
                     int orig_orders, int current_cost);

// 1 when, in sales order entry of a back-to-back order ("y" or "c", either
// case), the product line or bundle line is bought in through a purchase
// order (a cross reference, else a back-to-back link).
int oi_line_bought_in(const order_ctx* order, const opdet_rec* line);

// 1 when the line may not be worked on in this entry mode (sales order
// entry hides despatched lines and lines bought in).
int oi_line_hidden(const order_ctx* order, const opdet_rec* line);

// Moves the current row up; at the first row, to the last visible row of
// the previous page. 1 when it moved, 0 at the start of the order.
int oi_prev_row(order_ctx* order, line_ctx* line_ctx);

// Looks for the full page before the current row's line, walking back in
// the display order of opdeth.m with DA0619: 1 when one was found with a
// visible line (*row the row to go to), 0 otherwise. last_line becomes the
// number of the line before the page (with DA0619 0 when the page is the
// first).
int oi_page_back(order_ctx* order, line_ctx* line_ctx, int* row);
