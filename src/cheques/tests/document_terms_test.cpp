// The payment method and terms of a posted document checked for the
// customer ledger.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cheques/letters/ledgers/document_terms.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "tools/run_company.h"

namespace {

// Category BILL takes two instalments: set BILL/MONTH/01 has two of ledger
// R, BILL/MIXED/01 a supplier type second. CASH makes no letters.
constexpr const char* document_terms_company = R"(
system CMFILESDD "cm/"
table cmpaycat.m
row
category "BILL"
letters_flag "Y"
instalments 2
row
category "CASH"
letters_flag "N"
table cmpaytyp.m
row
pay_type "LETR"
row
pay_type "SUPP"
table cmptypex.m
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
payment_type "LETR"
row
set_key "BILLMONTH   01"
term_no "002"
payment_type "LETR"
row
set_key "BILLMIXED   01"
term_no "001"
payment_type "LETR"
row
set_key "BILLMIXED   01"
term_no "002"
payment_type "SUPP"
)";

// Builds the terms of a document so that its three parts, put together, spell a set key of the
// table above: "BILL", "MONTH" padded to 8 and "01" give "BILLMONTH   01". The padding matters, as
// an unpadded class would shift the "01" and miss the set.
paydet_block document_terms_block(const char* method, const char* terms_class) {
  paydet_block block{};
  clear_paydet(&block);
  std::snprintf(block.method, sizeof block.method, "%-4.4s", method);
  std::snprintf(block.terms_class, sizeof block.terms_class, "%-8.8s", terms_class);
  std::snprintf(block.sales_type, sizeof block.sales_type, "01");
  return block;
}

}  // namespace

// A result of -1 accepts the document and 0 refuses it with a message. Three of the cases are
// refused, hence the three scripted keystrokes.
TEST(DocumentTerms, MethodTermsAndLedgerOfTheInstalments) {
  fixture::RunCompany run(document_terms_company, "document_terms", {"DA0417"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  set_type_extension("LETR", "R", "");
  set_type_extension("SUPP", "P", "");
  const char* invoice = "C1      INV0001   ";
  struct Case {
    const char* method;
    const char* terms_class;
    int result;
    const char* message;
  };
  // CASH passes with a class that has no set, because its category makes no letters and needs no
  // terms. MIXED has a first instalment of ledger R and a second of ledger P, so it is refused
  // only if the check goes beyond the first.
  for (const Case& c : {Case{"BILL", "MONTH", -1, nullptr}, Case{"CASH", "ANY", -1, nullptr},
                        Case{"NONE", "MONTH", 0, "Payment method NONE is not on file"},
                        Case{"BILL", "YEAR", 0, "These payment terms are not on file"},
                        Case{"BILL", "MIXED", 0, "The payment type must belong to ledger R"}}) {
    EXPECT_EQ(document_terms_valid(invoice, document_terms_block(c.method, c.terms_class)), c.result)
        << c.method << " " << c.terms_class;
    if (c.message) {
      EXPECT_NE(run.capture().find(c.message), std::string::npos) << run.capture();
    }
  }
  // A block that has merely been cleared names no method, which counts as nothing to check and is
  // accepted.
  paydet_block none{};
  clear_paydet(&none);
  EXPECT_EQ(document_terms_valid(invoice, none), -1) << "a document without terms";
}

// The reference carries CN after its number. The method NONE is not on file, so the same call
// shows whether the check ran: accepted under "NO", refused under "YES". Just the second call
// raises a message, so one keystroke is enough.
TEST(DocumentTerms, CreditNotesAreCheckedOnlyWhenTheSettingSaysSo) {
  fixture::RunCompany run(std::string(document_terms_company) + "system OPCRNCOP \"NO\"\n", "document_terms",
                          {"DA0417"}, "<ENTER>\n");
  const char* credit_note = "C1      SI0001CN  ";
  EXPECT_EQ(document_terms_valid(credit_note, document_terms_block("NONE", "MONTH")), -1);
  // The setting is changed within the run, and -1 is the success result of SysKeySet.
  ASSERT_EQ(SysKeySet("OPCRNCOP", "YES"), -1);
  EXPECT_EQ(document_terms_valid(credit_note, document_terms_block("NONE", "MONTH")), 0);
  EXPECT_NE(run.capture().find("Payment method NONE is not on file"), std::string::npos) << run.capture();
}
