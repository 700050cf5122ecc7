// The payment-details window over a contract document's instalments: its
// stored details and first instalment taken from rbconp.m, the page
// accepted with F9 and the instalments kept with the details.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/cheques/details/payment_details_window.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/tests/payment_type_rows.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/other_process.h"
#include "tools/payment_terms_fixture.h"
#include "tools/run_company.h"

namespace {

// Contract document K1 pays by category BILL, set MONTH/01, in two
// instalments of type LETR kept in rbconp.m.
const std::string owner_company = std::string(R"(
system CMFILESDD "cm/"
system RBFILESDD "rb/"
)") + fixture::bill_payment_terms + R"(table rbconp.m
)" + fixture::two_bill_instalments("K1");

std::vector<std::string> contract_terms(const char* key) {
  terms_owner_session table(contract_terms_owner);
  std::vector<std::string> seen;
  for (const term_item& item : owner_terms(terms_document{contract_terms_owner, key}))
    seen.push_back(std::string(item.term_no) + ":" + item.terms + ":" + std::to_string(int(item.percentage)));
  return seen;
}

}  // namespace

TEST(PaymentDetailsOwner, ContractDocumentStartsFromItsStoredDetailsAndKeepsThemOnF9) {
  // F9 at the header, F9 on the page of instalments.
  fixture::RunCompany run(owner_company, "paydet_owner", {"DA0417"}, "<F9>\n<F9>\n");
  set_type_extension("LETR", "R", "");
  {
    terms_owner_session table(contract_terms_owner);
    paydet_block found{};
    ASSERT_TRUE(first_term(terms_document{contract_terms_owner, "K1"}, &found));
    EXPECT_STREQ(found.method, "BILL");
    EXPECT_STREQ(found.terms_class, "MONTH");
  }
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  paydet_block block{};
  EXPECT_TRUE(PaymentDetailsEntry(contract_terms_owner, "K1", true, &block, customer, customer_ext, "15/03/21",
                                  false, false))
      << run.capture();
  EXPECT_STREQ(block.method, "BILL");
  EXPECT_STREQ(block.sales_type, "01");
  EXPECT_EQ(contract_terms("K1"), (std::vector<std::string>{"001:30:50", "002:60:50"}));
  EXPECT_NE(run.capture().find("Monthly bills"), std::string::npos) << run.capture();
}

TEST(PaymentDetailsOwner, ContractDocumentWithoutInstalmentsTakesTheSetsDefaults) {
  fixture::RunCompany run(owner_company, "paydet_owner", {"DA0417"}, "BILL<ENTER>\nMONTH<ENTER>\n01<F9>\n<F9>\n");
  set_type_extension("LETR", "R", "");
  {
    terms_owner_session table(contract_terms_owner);
    paydet_block none{};
    EXPECT_FALSE(first_term(terms_document{contract_terms_owner, "K2"}, &none));
  }
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  paydet_block block{};
  EXPECT_TRUE(PaymentDetailsEntry(contract_terms_owner, "K2", false, &block, customer, customer_ext, "15/03/21",
                                  false, false))
      << run.capture();
  EXPECT_EQ(contract_terms("K2"), (std::vector<std::string>{"001:30:100"})) << run.capture();
  EXPECT_EQ(contract_terms("K1").size(), 2u);
  // The chosen details are kept with the instalment.
  terms_owner_session table(contract_terms_owner);
  paydet_block stored{};
  ASSERT_TRUE(first_term(terms_document{contract_terms_owner, "K2"}, &stored));
  EXPECT_STREQ(stored.method, "BILL");
  EXPECT_STREQ(stored.description, "Monthly bills");
}

// Instalments that cannot be changed (another user holds one of them) are
// told, and the window does not end as if the document had what it shows:
// neither a blank method that would remove them nor an accepted page.
TEST(PaymentDetailsOwner, InstalmentsThatCannotBeStoredAreToldAndNothingIsTakenAsDone) {
  struct {
    const char* name;
    const char* keys;
  } cases[] = {
      // A blank method, told, then F1 at the header.
      {"blank-method", "<CLEAR><F9>\n<ENTER>\n<F1>\n"},
      // F9 at the header and on the page, told, then F1 on the page and at the header.
      {"page-accepted", "<F9>\n<F9>\n<ENTER>\n<F1>\n<F1>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany run(owner_company, "paydet_owner", {"DA0417"}, c.keys);
    set_type_extension("LETR", "R", "");
    slcust_rec customer{};
    slcust_xstruct customer_ext{};
    paydet_block block{};
    char held_key[64];
    std::snprintf(held_key, sizeof held_key, "%-53.53s001", "K1");
    fixture::while_row_held_elsewhere(run.file("rb/rbconp.m"), held_key, [&] {
      EXPECT_FALSE(PaymentDetailsEntry(contract_terms_owner, "K1", true, &block, customer, customer_ext,
                                       "15/03/21", false, false))
          << run.capture();
    });
    EXPECT_NE(run.capture().find("The instalments could not be stored"), std::string::npos) << run.capture();
    EXPECT_EQ(contract_terms("K1"), (std::vector<std::string>{"001:30:50", "002:60:50"}));
  }
}

// With the cash-management tables F2 lists the categories and F4 their
// sets: the chosen four-character category and set reach the document
// whole, with the set's description.
TEST(PaymentDetailsOwner, CategoryAndSetChosenFromTheirWindows) {
  fixture::RunCompany run(owner_company, "paydet_owner", {"DA0417"}, "<F2>\n<F9>\n<F4>\n<F9>\n<F9>\n<F9>\n");
  set_type_extension("LETR", "R", "");
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  paydet_block block{};
  EXPECT_TRUE(PaymentDetailsEntry(contract_terms_owner, "K2", false, &block, customer, customer_ext, "15/03/21",
                                  false, false))
      << run.capture();
  EXPECT_STREQ(block.method, "BILL");
  EXPECT_STREQ(block.terms_class, "MONTH   ");
  EXPECT_STREQ(block.sales_type, "01");
  EXPECT_STREQ(block.description, "Monthly bills");
  EXPECT_EQ(contract_terms("K2"), (std::vector<std::string>{"001:30:100"})) << run.capture();
  EXPECT_NE(run.capture().find("Bills of exchange"), std::string::npos) << run.capture();
}
