// Test companies' payment terms: category BILL, whose terms raise letters.
#pragma once

#include <string>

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

// A document paid by category BILL in two monthly instalments of type LETR
// (half at 30 days, half at 60), as rows of rbconp.m.
inline std::string two_bill_instalments(const std::string& document_key) {
  std::string rows;
  for (const char* term : {"001:30", "002:60"}) {
    const std::string t = term;
    rows += "row\ndocument_key \"" + document_key + "\"\nterm_number \"" + t.substr(0, 3) +
            "\"\nmethod \"BILL\"\nclass \"MONTH\"\nsales_type \"01\"\ndescription \"Monthly bills\"\nterms \"" +
            t.substr(4) + "\"\napport 50.0\npayment_type \"LETR\"\nstatus_ind \"A\"\n";
  }
  return rows;
}

}  // namespace fixture
