// The distribution lines of a cash-book document shown net of their VAT
// (F4 on a page of lines).
#pragma once

#include "src/tables/cash_book/cash_book_rows.h"

// The VAT a gross ("G") line holds: the VAT amount stored for it, else the
// VAT its rate puts in the amount; rounded to the decimals.
double gross_line_vat(double amount, double vat_rate, double stored_vat, int decimals);

// A gross ("G") line less the VAT it holds (gross_line_vat), a VAT ("V")
// line plus the VAT amount stored for it; any other line as it stands.
// Rounded to the decimals.
double line_amount_net(char gorv, double amount, double vat_rate, double stored_vat, int decimals);

// Shows in "nl_amount" of the form's first rows each line with an amount
// net of its VAT and waits for a key; the caller shows the stored amounts
// again.
void show_nl_amounts(const char* form, int decimals, const cbbatch_rec& page, const cbbatch_xstruct& extension,
                     int rows);
