// Look-ups of an order line's stock item: chosen by product or alpha code,
// replaced by an alternative or by its superseding item, and a standard
// comment expanded into comment lines.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/stock_table.h"

// Offers the look-ups by product and by alpha code; the chosen item goes
// into the line, its row of the line form and key_text (warehouse and
// product). 0 when an item was chosen, 1 otherwise.
int line_product_browse(int stock_handle, stock_rec* stock, opdet_rec* line, int row, char* key_text);

// Offers the item's alternatives one by one (F9 take, F4 next, F1 keep);
// *result 0 when one was taken (stock row, line and the short text of
// 4 bytes replaced, decimals and formats set from it), else -1.
void offer_alternative_products(stock_rec* stock, opdet_rec* line, char* format_1, const char* default_decimals,
                                char* format_2, char* short_text, int stock_handle, int* decimals, int row,
                                int* result);

// Follows the item's supersessions in force today (each offered with F9
// take, F1 keep), the line taking each accepted item; the caller's legend
// is shown again at the end. *supersession_day is the day number of the
// last supersession date looked at, *today today's.
void follow_superseded_product(stock_rec* stock, opdet_rec* line, char* format_1, const char* default_decimals,
                               char* format_2, char* short_text, const char* legend, int stock_handle,
                               long* supersession_day, long* today, int* decimals, int row);

// The paging state of the line form that a comment expansion moves on.
struct comment_rows {
  int row;           // current screen row (in/out)
  int first_row, last_row;
  int page_changed;  // out
  int page, pages;   // in/out
  int page_shown;    // in/out: the new page is already on the screen
  int mode;          // -1 while the order's existing lines are walked, 0 adding
  int last_line;     // number of the order's last line (in/out)
};

// Expands the standard comment named by the line's product into comment
// lines of the order, row after row. An unknown code shows
// "no_such_comment" and leaves the status code -2.
void expand_standard_comment(opdet_rec* line, const ophead_rec* header, int line_handle, comment_rows* rows);
