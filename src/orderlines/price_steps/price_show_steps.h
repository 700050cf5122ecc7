// The two price steps that show rather than ask: the values step, which
// keeps the line's amounts for the value entry's F1, and the special-price
// step.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Clears the price change mark and keeps the line's amounts as the copy
// the value entry's F1 puts back. 1.
int linestep_show_values(order_ctx* order, line_ctx* line, stock_context* work);

// Shows the line's values unless the details form is prepared; a discount
// text that reads the special-price word turns the special-price figure
// round; the quantity-break discounts are shown unless the details are
// prepared, discount schemes (DA0514) are installed or the customer is
// charged at cost. 1.
int linestep_special_price(order_ctx* order, line_ctx* line, stock_context* work);

// The quantity-break discounts of the line's quantity (ordered in order
// entry, despatched otherwise).
void price_breaks_show(const order_ctx* order, const line_ctx* line);
