// The ledger of payment types: alone, and over the first instalments of a
// terms set of the cash-management tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/details/payment_details_window.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cheques/terms/terms_ledger.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Types LETR of the receivables ledger, SUPP of payables, OPEN of none.
// Set BILL/MONTH/01: LETR, LETR, SUPP; set BILL/MIXED/01: SUPP first.
// Category BILL makes letters in three instalments, TWO in two.
constexpr const char* terms_ledger_company = R"(
system CMFILESDD "cm/"
table cmpaycat.m
row
category "BILL"
description "Bills of exchange"
letters_flag "Y"
instalments 3
row
category "TWO"
description "Two bills"
letters_flag "Y"
instalments 2
table cmpaytyp.m
row
pay_type "LETR"
description "Letter"
row
pay_type "SUPP"
description "Supplier letter"
row
pay_type "OPEN"
description "Any ledger"
table cmptypex.m
table cmpayt.m
row
set_key "BILLMONTH   01"
term_no "001"
terms "30"
payment_type "LETR"
row
set_key "BILLMONTH   01"
term_no "002"
terms "60"
payment_type "LETR"
row
set_key "BILLMONTH   01"
term_no "003"
terms "90"
payment_type "SUPP"
row
set_key "BILLMIXED   01"
term_no "001"
terms "30"
payment_type "SUPP"
row
set_key "TWO MONTH   01"
term_no "001"
terms "30"
payment_type "LETR"
row
set_key "TWO MONTH   01"
term_no "002"
terms "60"
payment_type "LETR"
row
set_key "TWO MONTH   01"
term_no "003"
terms "90"
payment_type "SUPP"
)";

void set_type_ledgers() {
  set_type_extension("LETR", "R", "");
  set_type_extension("SUPP", "P", "");
}

}  // namespace

TEST(TermsLedger, PaymentTypeInLedger) {
  fixture::RunCompany run(terms_ledger_company, "terms_ledger", {"DA0417"});
  set_type_ledgers();
  EXPECT_EQ(paytype_in_ledger("LETR", 'R'), -1);
  EXPECT_EQ(paytype_in_ledger("SUPP", 'R'), 0);
  EXPECT_EQ(paytype_in_ledger("SUPP", 'P'), -1);
  EXPECT_EQ(paytype_in_ledger("OPEN", 'R'), -1);  // a blank ledger admits every ledger
}

// A payment type that cannot be read (its row damaged) is no type of no
// ledger: the set is refused, told as unreadable, not as of another ledger.
TEST(TermsLedger, AnUnreadablePaymentTypeIsNoTypeOfNoLedger) {
  fixture::RunCompany run(terms_ledger_company, "terms_ledger", {"DA0417"}, "<ENTER>\n");
  ScopedApp app("op", "order_terms");
  set_type_ledgers();
  ASSERT_EQ(fixture::damage_rows(run.file("cm/cmpaytyp.m"), "WHERE CAST(k1 AS TEXT) LIKE 'SUPP%'"), 1);
  EXPECT_EQ(paytype_in_ledger("SUPP", 'P'), 1);
  EXPECT_EQ(paytype_in_ledger("GONE", 'R'), -1);  // not on file: no ledger
  EXPECT_EQ(terms_ledger_valid('R', "BILL", "MIXED", "01", 1), 0);
  EXPECT_NE(run.capture().find("Payment type SUPP could not be read"), std::string::npos) << run.capture();
  EXPECT_EQ(run.capture().find("ledger"), std::string::npos) << run.capture();
}

TEST(TermsLedger, OnlyTheFirstCountInstalmentsAreChecked) {
  fixture::RunCompany run(terms_ledger_company, "terms_ledger", {"DA0417"}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("op", "order_terms");
  set_type_ledgers();
  EXPECT_EQ(terms_ledger_valid('R', "BILL", "MONTH", "01", 2), -1);
  EXPECT_EQ(run.capture().find("ledger"), std::string::npos) << run.capture();
  EXPECT_EQ(terms_ledger_valid('R', "BILL", "MONTH", "01", 3), 0);
  EXPECT_NE(run.capture().find("The payment type must belong to ledger R"), std::string::npos) << run.capture();
  EXPECT_EQ(terms_ledger_valid('R', "BILL", "MIXED", "01", 1), 0);
  EXPECT_EQ(terms_ledger_valid('R', "BILL", "NONE", "01", 3), -1);  // a set without rows
}

TEST(TermsLedger, PaymentDetailsCheckAsManyInstalmentsAsTheCategoryNeeds) {
  fixture::RunCompany run(terms_ledger_company, "terms_ledger", {"DA0417"}, "<ENTER>\n");
  ScopedApp app("op", "order_terms");
  set_type_ledgers();
  paycat_handle(1, 0);
  payterms_handle(1, 0);
  paydet_block block{};
  std::strcpy(block.terms_class, "MONTH");
  std::strcpy(block.sales_type, "01");
  int field = 0;
  paymeth_rec method{};
  std::strcpy(block.method, "TWO");
  EXPECT_EQ(validate_paydet(block, &field, &method), -1) << run.capture();
  std::strcpy(block.method, "BILL");
  EXPECT_EQ(validate_paydet(block, &field, &method), 0);
  EXPECT_EQ(field, 1);
  EXPECT_NE(run.capture().find("The payment type must belong to ledger R"), std::string::npos) << run.capture();
  payterms_handle(2, 0);
  paycat_handle(2, 0);
}
