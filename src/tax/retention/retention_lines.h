// Retention lines of purchase documents: generated from the goods lines by
// the retention codes, and checked against them.
#pragma once

#include "src/pricing/currency/currency_conversion.h"

// The retention of a goods amount at a percentage: its base is the amount,
// less its share of the settlement discount when "CESETTDISC" is "NO";
// negative, rounded to the decimals.
double ret_goods_retention(double amount, double total, double settlement_discount, double divisor,
                           double percentage, int decimals);
// Rebuilds the retention lines of the document rows of the table from the
// first key on: clears the old ones and adds one per retention code and
// type with a retention, in free slots, continuation rows when the rows are
// full; the nominal account's first character is replaced by the prefix
// unless that is blank. 1 when done, 0 when the table could not be read or
// written.
int ret_generate(int handle, int decimals, const char* first_key, char prefix, double divisor,
                 currency_conversion* currency);
// Compares the retention lines of the rows with the retention computed from
// their goods lines: -1 when they agree (with the pop-up
// "ret_check_success" when there are any), else 0 after a list of each
// that differs.
int ret_check(int handle, int decimals, const char* first_key, double divisor);
