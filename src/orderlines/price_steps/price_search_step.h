// The price-search step of a stock or service line: the price of the
// product for the customer found and put into the line's price fields.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Searches the price with the line's quantity (ordered in order entry,
// despatched otherwise) and, as second quantity, the same in the line's
// unit for an existing line or 1e-9 for a new one. A new line takes every
// price found; an existing one the pricing unit and its prices, and, when
// its warehouse or product changed, the list price and price as well (it
// loses its discount and line status first). 1, or -1 when the search
// fails (a unit factor missing).
int linestep_price_search(order_ctx* order, line_ctx* line, stock_context* work);
