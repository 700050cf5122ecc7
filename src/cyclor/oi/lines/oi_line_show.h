// The current order line on the line-details form: its values, the free
// stock of its product, its units on the multiple-unit screen and its
// pricing-unit prices. These routines only format and show; the one thing
// they change is the line's discount when a special price is shown.
#pragma once

#include "src/cyclor/oi/order_context.h"

// The line-details form the line entry shows ("details" unless it named another).
const char* oi_details_form(const line_ctx* line);

// True when a discount text is the special-price word (as the price texts
// abbreviate it).
bool is_special_price_text(const char* text);

// The whole line on the line-details form, then its stock message, its
// pricing-unit prices (prices per pricing unit) and its multiple-unit screen
// (two units).
void oi_line_value_show(order_ctx* order, line_ctx* line, stock_context* stock);

// The free stock of the line's product ("stock_message", and the company's
// own free-quantity figure in "stock_message_x"); blank for a bundle line.
// Fills the stock context's free quantity.
void oi_stock_message(order_ctx* order, line_ctx* line, stock_context* stock);

// The line's units, quantities and prices on "mult_unit_screen".
void oi_unit_screen_show(order_ctx* order, line_ctx* line);

// "tran_list_price", "tran_discount", "tran_price": the line's own prices
// when the form's prices are the price list's per pricing unit.
void oi_tran_prices_show(line_ctx* line);

// One amount of the line summary (the list price, resp. the net price, in
// the unit of sale) in stock_value_format, into the multiple-unit screen's
// list-price, resp. price text.
void oi_mult_unit_text_a(order_ctx* order, line_ctx* line);
void oi_mult_unit_text_b(order_ctx* order, line_ctx* line);
