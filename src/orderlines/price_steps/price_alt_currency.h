// The prices of the line being entered shown in the alternative currency
// (F14 of the price entry), leaving nothing changed.
#pragma once

struct order_ctx;
struct line_ctx;

// Shows on form "price_alt_curr" the line's list price, price, pricing
// unit, value and discount (the cost alone for a customer charged at cost),
// the cost with "OPAMENDCST" "YES" and the VAT and gross the VAT details
// window left, converted into the alternative currency, until F14; the
// conversion in force before is put back. Without a usable alternative
// currency only "alt_curr_not_avail" is shown.
void line_price_alt_currency(order_ctx* order, line_ctx* line);
