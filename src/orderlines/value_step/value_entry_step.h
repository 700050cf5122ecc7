// The value step of line entry: the line's price (the price after discount)
// offered for entry after the price entry, and the choice whether the ledger
// codes screen that follows is always shown.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Shows the line's values (and its VAT details when the order shows VAT)
// and takes its price when prices may be entered, else one key. F1 puts
// back the amounts the values step kept: -2. F2 shows the customer's last
// prices, F13 (DA0720) the line's notes; the step asks again. Any other key
// checks the price: a bad number ("price_invalid"), or a higher price on a
// credit note naming its invoice under DA0611 or DA0263 ("price_exceeded"),
// asks again; a price other than the one shown clears the line's discount
// and special price. The line's unit cost, value, tax and texts are worked
// out again. F9 and F7 accept (1): after F7, or with projects installed
// under DA0588, the ledger codes screen follows always, after F9 only for
// an invalid sales account; the price change mark is set when the price
// differs from the one the line was priced at. With DA0476 a product line
// of a credit note must first name the installed component it returns
// (leaving that entry asks again: 0). F14 (DA0659) accepts and
// shows the prices in the alternative currency: 0. Other keys: 0.
int linestep_value_entry(order_ctx* order, line_ctx* line, stock_context* work);
