// The alternative currency of an order being acknowledged.
#pragma once

struct ophead_rec;
struct ophead_xstruct;

// The alternative currency of the order's invoice account (its own, else
// system key "SLALTCURR") and the conversion into it from the customer's
// currency (the base currency when blank) of the date's period, in the
// sales ledger's currency type, kept in the header's extension record.
// 1 done or no alternative currency, 0 when no rate can be found.
int ack_alt_currency_setup(const ophead_rec* header, ophead_xstruct* extension, const char* base_currency,
                           const char* currency_type, const char* date);
