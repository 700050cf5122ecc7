// The exchange rate of a new back-to-back purchase order, from the purchase
// ledger's currency settings.
#pragma once

struct pohead_rec;
struct pohead_xstruct;

// With alternative currencies the conversion from the base currency to the
// order's currency fills the extension's rates and operators (the header
// rate stays 0); a failed conversion gives rates of 1. Otherwise the header
// rate is the rate found (1 when none or 0), turned into base-per-currency
// and rounded to 6 decimals unless "EXCHROUND" is "NO".
void set_po_exchange_rate(pohead_rec* header, pohead_xstruct* extension);
