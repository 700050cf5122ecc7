// The alternative currency of an order: the currency its amounts are also
// shown and printed in, with the rate of the day.
#pragma once

struct ophead_rec;
struct ophead_xstruct;

// Works out the order's alternative currency (the customer's own, else
// system key "SLALTCURR") and its rate from the customer's currency (the
// base currency when blank) on the date, and keeps code, rates and
// operators in the header's extension record (no row is written). 0 when
// there is no alternative currency or no rate, else 1.
int order_alt_currency(const ophead_rec* header, ophead_xstruct* extension, const char* date);
