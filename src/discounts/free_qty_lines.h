// Deleting the free-of-charge lines generated for an order line (or for the
// whole order) and the line-history rows that tie them to the line earning them.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// History rows whose key 2 starts with the key: the first 10 characters
// (a key of up to 10 characters: the whole order) or 14 (one line). The
// number of rows erased.
int line_history_delete(const char* key);

// Erases every generated line recorded against the entity key (with
// order_level 1 against the order, "%-10.10s~~~~") and its history row;
// a generated line that is missing is skipped. A back-order line, a line
// with allocated or despatched quantities, or any line of a forward order
// first has its allocation reversed: mode 5 with document flag 2 (the stock
// row rewritten), else 3 with flag 8, else 4. Each back-order line erased
// decrements *back_orders when given. The caller's order, line and stock
// contexts are required; the caller's line context is left as it was.
// The number of generated lines erased, or -1 when a stock row could not
// be read under lock (nothing more is erased then).
int free_qty_lines_delete(const char* entity_key, int order_level, int document_flags, int* back_orders,
                          order_ctx* order, const line_ctx* line, stock_context* stock);
