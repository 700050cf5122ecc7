// The order and the lines of the page shown in an alternative currency (the
// customer's, else "SLALTCURR") until F14, leaving nothing changed.
#pragma once

struct order_ctx;
struct line_ctx;

// Sets up the conversion from the order's currency (the base currency when
// it has none) to the alternative currency at today's date; its code into
// code (4 bytes). 0 done; -1 with "alt_curr_not_avail" when there is no
// usable alternative currency, or when the conversion fails.
int alt_currency_select(const order_ctx* order, char* code);

// Shows the totals, the order discount, the credit figures and the value of
// the page's lines in the alternative currency on form "main" and the line
// array until F14, then the order's own figures again; the conversion in
// force before is put back.
void line_currency_toggle(order_ctx* order, line_ctx* line);
