// The price-check step: a line whose quantities, unit or product changed
// since it was fetched is priced again, and its amounts are kept for the
// price entry's F1.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Clears the change marks, re-checks the price (line_price_recheck), keeps
// the price text as the price before entry and the line's amounts as the
// copy the price entry's F1 puts back. 1, or -1 when re-pricing fails.
int linestep_price_check(order_ctx* order, line_ctx* line, stock_context* work);

// Gives a new line its key (the order's line counter + 1). An existing line
// with its product, and either a discount or its quantities and unit as
// fetched, keeps its price; a despatched line with the quantity ordered
// changed and a customer with a price list asks "price_changed" when the
// list price found differs (F9 takes the new price, F1 keeps the old);
// any other line is priced again. Then the line is valued on its quantity
// for value. 1, or 0 when re-pricing fails.
int line_price_recheck(order_ctx* order, line_ctx* line, stock_context* work);
