// F2 on an instalment's payment type opens the payment-type look-up; the
// chosen type goes into the row and is stored with it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/cheques/terms/payment_terms_entry.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "tools/run_company.h"

namespace {

// Document D1 has one instalment of 100 % at 30 days without a type yet.
constexpr const char* company = R"(
system CMFILESDD "cm/"
table oplttrm.m
row
key1 "D1        001"
terms "30"
percentage 100.0
table oplttrc.m
table cmpaytyp.m
row
pay_type "LETR"
description "Letter"
row
pay_type "SUPP"
description "Supplier letter"
table cmptypex.m
table cmptypex2.m
)";

// To the row's type (four fields on), F2, F9 on the first type, on to the
// status, "A" and F9.
constexpr const char* choose_first_type = "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<F2>\n<F9>\n<ENTER>\nA<F9>\n";

std::string stored_type(const char* document) {
  letter_terms_session table;
  term_item item{};
  order_term_read('D', document, "001", lockflag::none, &item);
  return item.payment_type;
}

int enter_terms() {
  set_type_extension("LETR", "R", "G");
  set_type_extension("SUPP", "P", "");
  ScopedApp app("op", "order_terms");
  letter_terms_session table;
  openform("pay_dets_417");
  paydet_block block{};
  const int key = GetPaymentTerms(terms_document{order_terms_owner, "D1"}, block, 'E', false, 1);
  closform("pay_dets_417");
  return key;
}

}  // namespace

TEST(PaymentTypeLookup, F2OnTheTypeTakesTheChosenType) {
  fixture::RunCompany run(company, "paytype_lookup", {"DA0417"}, choose_first_type);
  EXPECT_EQ(enter_terms(), fkey::accept) << run.capture();
  EXPECT_EQ(stored_type("D1"), "LETR") << run.capture();
  EXPECT_NE(run.capture().find("Supplier letter"), std::string::npos) << run.capture();
  EXPECT_EQ(run.capture().find("Supplier letter      P"), std::string::npos) << run.capture();
}

TEST(PaymentTypeLookup, WithPaymentGroupsTheLookUpShowsLedgerAndGroup) {
  fixture::RunCompany run(company, "paytype_lookup", {"DA0417", "DA0995"}, choose_first_type);
  EXPECT_EQ(enter_terms(), fkey::accept) << run.capture();
  EXPECT_EQ(stored_type("D1"), "LETR") << run.capture();
  // The ledger and payment group of each type follow its description.
  EXPECT_NE(run.capture().find("LETR Letter               R G"), std::string::npos) << run.capture();
  EXPECT_NE(run.capture().find("SUPP Supplier letter      P  "), std::string::npos) << run.capture();
}

TEST(PaymentTypeLookup, F2ElsewhereInTheRowChangesNothing) {
  fixture::RunCompany run(company, "paytype_lookup", {"DA0417"}, "<F2>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nLETR<ENTER>\nA<F9>\n");
  EXPECT_EQ(enter_terms(), fkey::accept) << run.capture();
  EXPECT_EQ(run.capture().find("Supplier letter"), std::string::npos) << run.capture();
  EXPECT_EQ(stored_type("D1"), "LETR");
}
