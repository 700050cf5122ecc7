// The price-entry step: the operator may override the list price and the
// discount (and then the cost) of a line where the mode allows it, look up
// the customer's last prices and see the prices in the alternative
// currency.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Shows the line's values (and its VAT details when the order shows VAT),
// takes the list price and discount when price entry is allowed (else one
// key) and prices the line from what was typed. F1 puts back the amounts
// the price check kept: -2. F2 shows the last prices (with "OPLASTPR"
// "YES"). F14 (DA0659) accepts and shows the alternative-currency prices,
// then the step asks again. F9, or any other key once the entry prices,
// accepts: the list-price change mark is set, the cost offered
// (line_cost_entry, whose result is the step's) and the line valued again.
// 1 accepted, -2 F1, 0 the step again.
int linestep_price_entry(order_ctx* order, line_ctx* line, stock_context* work);

// Works the line's list price, discount, price and value out from its
// entered texts (the list price and discount texts of the price texts),
// with the quantity taken as 0 when quantity_zero is set. 1, or 0 after
// the entry's pop-up when the texts are refused.
int line_price_search(order_ctx* order, line_ctx* line, stock_context* work, int quantity_zero);
