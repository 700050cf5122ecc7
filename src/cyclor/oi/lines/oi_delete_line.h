// Deleting the line of the current row after the operator confirms: a plain
// line alone, a bundle line or component with its whole bundle.
#pragma once

#include <string>

struct order_ctx;
struct line_ctx;
struct stock_context;

// -1 when a line was deleted; 0 when the operator kept it or the stock row
// could not be given back. In a credit note for returned goods a product
// line marked "X" takes the order's next line with it, or is not deleted
// (0) when that line cannot be: the caller rolls back the row's transaction.
int oi_delete_line(order_ctx* order, line_ctx* line, stock_context* stock);
// Its two halves, for a caller that begins its transaction in between: the
// operator's choices (the part of an original line, then the confirmation;
// true when confirmed), and the deletion of the line so confirmed.
bool oi_delete_line_confirmed(order_ctx* order, line_ctx* line);
int oi_delete_confirmed_line(order_ctx* order, line_ctx* line, stock_context* stock);

// Removes the line held in the line context (an existing line): its EC
// extension row, its stock and side rows, then the row itself through the
// program's last line step. -1 done, 0 when the stock could not be given
// back or the store failed.
int oi_erase_line(order_ctx* order, line_ctx* line, stock_context* stock);

// Reads the stored line of the key into the line context as an existing line
// (extension, legal-paper record, summary); 1, or 0 when it is not there.
int oi_load_stored_line(order_ctx* order, line_ctx* line, const std::string& line_key);
