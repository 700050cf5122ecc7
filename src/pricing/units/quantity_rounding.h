// Rounding quantities up to their decimals, the quantity decimals of a
// product or line with the matching number format and field mask, and
// amounts rounded to the base currency's decimals.
#pragma once

struct stock_rec;

// The value rounded up (away from zero) to that many decimals: with 2,
// 1.2349 gives 1.24, 1.2304 gives 1.23 and -1.231 gives -1.24.
double round_up_to_decimals(double value, int decimals);
// A number text of the form "0<digits>.<digits>" (as round_up_to_decimals
// prints it) rounded up in place by its last digit, which it drops.
void round_up_text(char* number_text);

// The default, or the stock row's decimals when its text is not blank; 0
// for a service line ("S").
int qty_decimals_for(const stock_rec* stock, int default_decimals, const char* line_type);
// The decimals a stock item's quantities move in: 0 for a serial-numbered
// item ("S"), else its own decimals, else the default.
int stock_item_decimals(const stock_rec* stock, int default_decimals);
// "%20.<d>f" and "N20.<d>" of those decimals, in buffers each call reuses.
const char* qty_format_for(const stock_rec* stock, int default_decimals, const char* line_type);
const char* qty_mask_for(const stock_rec* stock, int default_decimals, const char* line_type);

// The amount rounded to the decimals of the base currency.
double round_company_curr(double amount);
