// Test companies' payment terms: category BILL, whose terms raise letters.
#pragma once

namespace fixture {

// Payment category BILL (letters, monthly bills of type LETR) and its
// terms, for the payment details of a contract's payer.
inline constexpr const char* bill_payment_terms = R"(
table cmpaycat.m
row
category "BILL"
description "Bills of exchange"
letters_flag "Y"
due_date_kind "I"
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
terms "30"
percentage 100.0
description "Monthly bills"
payment_type "LETR"
status "A"
table cmpaytyp.m
row
pay_type "LETR"
description "Letter"
table cmptypex.m
)";

}  // namespace fixture
