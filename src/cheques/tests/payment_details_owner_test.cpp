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

int owner_terms_count(const char* key) { return static_cast<int>(contract_terms(key).size()); }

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

namespace {

// Contract document K6 in six instalments of type LETR: a full first page
// (five rows with the cash-management tables) and one on the second.
std::string six_instalments() {
  std::string rows;
  for (int term = 1; term <= 6; ++term) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "row\ndocument_key \"K6\"\nterm_number \"%03d\"\nmethod \"BILL\"\nclass \"MONTH\"\n"
                  "sales_type \"01\"\ndescription \"Six bills\"\nterms \"%d\"\napport %s\npayment_type \"LETR\"\n"
                  "status_ind \"A\"\n",
                  term, term * 30 + 1, term < 6 ? "17.0" : "15.0");
    rows += row;
  }
  return rows;
}

// The screens of a capture, one per wait for a key.
std::vector<std::string> waits(const std::string& capture) {
  std::vector<std::string> screens;
  const std::string mark = "--- wait ";
  for (std::size_t at = capture.find(mark); at != std::string::npos;) {
    const std::size_t next = capture.find(mark, at + mark.size());
    screens.push_back(capture.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return screens;
}

}  // namespace

// Display only: the stored details and their pages are shown, F6 turns to
// the next page only while the page's last row holds an instalment and F3
// back to the first only from a later one; F1 ends it with the block as
// passed in and nothing changed. The rows are read without lock, so a row
// held by another user does not stop the display.
TEST(PaymentDetailsOwner, DisplayOnlyTurnsThePagesAndChangesNothing) {
  // F3 on page 1 and F6 on page 2 are not offered: they ring the bell.
  fixture::RunCompany run(owner_company + six_instalments(), "paydet_owner_display", {"DA0417"},
                          "<F3><F6>\n<F6><F3>\n<F1>\n");
  set_type_extension("LETR", "R", "");
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  paydet_block block{};
  std::snprintf(block.method, sizeof block.method, "CASH");
  char held_key[64];
  std::snprintf(held_key, sizeof held_key, "%-53.53s001", "K6");
  fixture::while_row_held_elsewhere(run.file("rb/rbconp.m"), held_key, [&] {
    EXPECT_FALSE(PaymentDetailsEntry(contract_terms_owner, "K6", true, &block, customer, customer_ext, "15/03/21",
                                     true, false))
        << run.capture();
  });
  const std::string capture = run.capture();
  EXPECT_STREQ(block.method, "CASH");
  // Page 1, page 2 (its one instalment of 181 days), page 1: the keys not
  // offered asked for no page.
  const std::vector<std::string> screens = waits(capture);
  ASSERT_EQ(screens.size(), 3u) << capture;
  for (const int page_one : {0, 2}) {
    EXPECT_NE(screens[page_one].find("005  151"), std::string::npos) << screens[page_one];
    EXPECT_NE(screens[page_one].find("F6 Next page"), std::string::npos) << screens[page_one];
    EXPECT_EQ(screens[page_one].find("F3 First page"), std::string::npos) << screens[page_one];
  }
  EXPECT_NE(screens[1].find("006  181"), std::string::npos) << screens[1];
  EXPECT_NE(screens[1].find("F3 First page"), std::string::npos) << screens[1];
  EXPECT_EQ(screens[1].find("F6 Next page"), std::string::npos) << screens[1];
  EXPECT_NE(capture.find("Six bills"), std::string::npos) << capture;
  EXPECT_EQ(owner_terms_count("K6"), 6);
}

// A document without instalments shows empty in display only, not with the
// customer's defaults, and gets none.
TEST(PaymentDetailsOwner, DisplayOnlyOfADocumentWithoutInstalmentsShowsNone) {
  fixture::RunCompany run(owner_company, "paydet_owner_display_none", {"DA0417"}, "<F6><F9>\n<F1>\n");
  set_type_extension("LETR", "R", "");
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  std::snprintf(customer_ext.payment_category, sizeof customer_ext.payment_category, "BILL");
  paydet_block block{};
  EXPECT_FALSE(PaymentDetailsEntry(contract_terms_owner, "K2", false, &block, customer, customer_ext, "15/03/21",
                                   true, false))
      << run.capture();
  EXPECT_STREQ(block.method, "");
  EXPECT_EQ(run.capture().find("Bills of exchange"), std::string::npos) << run.capture();
  EXPECT_EQ(owner_terms_count("K2"), 0);
}
