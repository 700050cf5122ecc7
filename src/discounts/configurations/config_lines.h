// The line array of the configuration program: counting and paging the
// lines, the line loop, and the checks, details, look-ups and writes of one
// line.
#pragma once

#include "src/discounts/configurations/config_context.h"

// The line loop until F1: the next state of the program (-1 in enquiry).
int config_lines_entry(config_ctx* ctx);

// Counts the lines of the configuration (number and highest line number)
// and starts again at page 1, row 1 with no page keys.
void config_lines_count(config_ctx* ctx);
// Shows the page number and the number of pages.
void config_page_numbers(config_ctx* ctx);
// Fills the array with the page after the last key shown (or the first).
void config_page_fill(config_ctx* ctx);
// The cursor to the next row; past the last row, row 1 of the next page.
void config_next_row(config_ctx* ctx);
// Clears the array rows and their keys.
void config_array_clear(config_ctx* ctx);

// Deletes a line by its key, with its extension row when those are in use.
// False when it could not be deleted (shown).
bool config_line_delete(const char* key);

// The checks of the current row: -1 valid (kind set, descriptions filled
// for a changed product), else 0 after a message.
int config_line_validate(config_ctx* ctx);
// 0 when another line of the configuration has the row's warehouse and
// product, else -1.
int config_line_duplicate(config_ctx* ctx);
// The superseding products offered in turn: -1 when one was taken.
int config_superseded(stock_rec* stock, config_ctx* ctx);
// The alternatives of the row's product offered in turn (F4): -1 when one
// was taken.
int config_alternatives(config_ctx* ctx);
// The texts of the standard comment become comment lines of their own.
void config_comment_expand(config_ctx* ctx);
// The details window of the row: -1 after F9.
int config_line_details(config_ctx* ctx);
// Writes the row as a new line or rewrites it. False when the write failed
// (shown).
bool config_line_store(config_ctx* ctx);
// The look-ups of the row (F2): -1 when one chose something.
int config_line_lookup(config_ctx* ctx);
// Shows the current line in its row of the array.
void config_row_show(config_ctx* ctx);
