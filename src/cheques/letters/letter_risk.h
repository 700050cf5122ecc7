// The amounts of a customer's letter items still at risk: a letter that
// is past due may still come back unpaid for the days at risk of its
// payment type.
#pragma once

#include <string>

struct slitem_rec;

// The payment type of the item's letter (the letter number follows the
// letter's two-character class in the item's key); blank when the letter or
// its extension is missing.
std::string letter_item_paytype(const slitem_rec& item);
// The days at risk of the payment type; 0 when it is missing.
int paytype_days_at_risk(const char* pay_type);

// The item's amount at risk today for the credit check (modes "n" none,
// "c", "d" and others).
double letter_item_at_risk(const slitem_rec& item, const char* mode);
// The item's amount by mode ("A" all, "B" without the amount at risk, "C"
// only the amount at risk; a missing letter turns the mode into "E", which
// gives 0), on the date; the second-amount flag takes the first pair of
// amounts. The amount at risk counts while the letter is past due within
// its days at risk, with show_always or "SLSHOWRISK" "YES".
double letter_risk_amount(const slitem_rec& item, char* mode, int second_amount, const char* date,
                          int show_always);
