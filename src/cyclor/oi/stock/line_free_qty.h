// The free quantity of an order line's stock row.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Sets the stock context's free quantity: stock_row_free with the context's
// reservations, plus the line's own allocation when an existing stock line
// of the same row (not a value-only line) is edited; rounded to the
// quantity decimals.
void free_stock_qty(order_ctx* order, line_ctx* line, stock_context* stock);
