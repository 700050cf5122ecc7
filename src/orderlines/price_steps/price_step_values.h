// What the price steps share: the decimals of prices, the quantity a line
// is valued on, and the value, tax, discount percentage and price texts
// worked out again for it.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// True in the order entry program (the sales-order bit of the mode).
bool price_steps_order_entry(const order_ctx* order);

// The decimals prices are kept and compared in.
int order_price_decimals(const order_ctx* order);

// The quantity in the line's unit the line is valued on: the despatched
// quantity in the invoice program; in order entry the allocated quantity of
// a line valued on its allocation, else the ordered one. The header's
// legal-paper price basis is set to match.
double price_value_quantity(order_ctx* order, line_ctx* line, const stock_context* work);

// The line's discount percentage, its value and tax for the quantity (the
// percentage after the value in legal-paper mode, before it otherwise) and
// its price texts again.
void price_value_refresh(order_ctx* order, line_ctx* line, double quantity);
