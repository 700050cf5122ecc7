// The cost of sales of an order line's stock movement: the rate from the
// warehouse's cost currency, the cost-of-sales settings of the movement's
// stock history, and the unit cost an issue hands back to the line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Finds the rate from the cost currency of the stock key's warehouse to the
// order's currency, and the warehouse's transfer look-up row, into the
// line's cost of sales at today's date. A warehouse without a rate keeps
// the rate 1.
void oi_line_cos_rate(order_ctx* order, line_ctx* line, const char* stock_key);

// Prepares the stock history's cost of sales for the movement of the stock
// key. A line whose cost is given (a credit note, or the reversal of a
// movement) hands its own cost; otherwise the transfer price comes from the
// line's look-up row.
void oi_line_history_cos(const order_ctx* order, line_ctx* line, const stock_context* stock, const char* stock_key,
                         bool line_cost);

// The line's unit cost in the order's currency for an issue whose unit cost
// in the base currency is given: with "OPTRCOST" "YES" the transfer price,
// or when there is none the issued cost raised by the transfer percentage.
double oi_line_cos_cost(const order_ctx* order, line_ctx* line, double issued_unit_cost);
