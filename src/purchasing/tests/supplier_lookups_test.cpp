// Purchasing look-ups: a company's supplier and today's rate of its
// currency, the supplier's currency decimals, the supplier of an order or
// requisition, and the purchasing user's authorities.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/lookups/company_supplier.h"
#include "src/purchasing/lookups/po_user.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Suppliers SUPP1 (local currency) and SUPP2 (EUR, rate 1.25, 3 decimals);
// order PO1 of SUPP1, order PO2 raised from requisition RQ1 of SUPP2.
const std::string purchasing = std::string(purchase_currencies) + R"(
system PLFILESDD "pl/"
system POFILESDD "po/"
system LOCALDEC "2"
table plsupp.m
row
  supplier "SUPP1"
  name "First Supplies"
row
  supplier "SUPP2"
  name "Second Supplies"
  currency "EUR"
table pohead.m
row
  order_no "PO1"
  supplier "SUPP1"
  text "Order text"
row
  order_no "PO2"
  supplier "SUPP1"
  text "Not this text"
  requisition "RQ1"
table poreq.m
row
  requisition_number "RQ1"
  supplier "SUPP2"
  supplier_name "Second Supplies"
  text "Requisition text"
)";

TEST(SupplierLookups, ReadsTheSupplierOrOnlyTestsIt) {
  fixture::RunCompany company(purchasing, "po_supplier_read");
  char row[919];
  EXPECT_EQ(read_company_supplier("", "SUPP2", row), 1);
  EXPECT_EQ(std::string(row + 20, 15), "Second Supplies");
  EXPECT_EQ(read_company_supplier("", "SUPP1", nullptr), 1);
  EXPECT_EQ(read_company_supplier("", "NOSUCH", nullptr), 0);
  char name[33];
  supplier_name("SUPP1", name);
  EXPECT_EQ(std::string(name), "First Supplies" + std::string(18, ' '));
  supplier_name("NOSUCH", name);
  EXPECT_EQ(std::string(name), std::string(32, ' '));
}

// A supplier row that cannot be read answers -1, not "not on file", and
// fails the document in hand.
TEST(SupplierLookups, AnUnreadableSupplierIsNoMissingOne) {
  fixture::RunCompany company(purchasing, "po_supplier_unreadable");
  FileCloseAll();
  EXPECT_EQ(fixture::damage_rows(company.file("pl/plsupp.m"), "WHERE seq = 1"), 1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(read_company_supplier("", "SUPP1", nullptr), -1);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  EXPECT_EQ(read_company_supplier("", "SUPP2", nullptr), 1);
  EXPECT_EQ(read_company_supplier("", "NOSUCH", nullptr), 0);
}

TEST(SupplierLookups, AnotherCompanyNotInTheDirectoryCannotBeOpened) {
  fixture::RunCompany company(purchasing + "system POPLMULTI \"YES\"\n", "po_supplier_company",
                              {}, "<ENTER>\n");
  EXPECT_EQ(read_company_supplier("../../x", "SUPP1", nullptr), 0);
  EXPECT_NE(company.capture().find("The suppliers of company ../../x cannot be opened"), std::string::npos);
}

TEST(SupplierLookups, TodaysRateOfACurrency) {
  fixture::RunCompany company(purchasing, "po_company_rate", {}, "<ENTER>\n<ENTER>\n");
  exchange_rate_block rate{};
  EXPECT_EQ(company_exchange_rate("", "EUR", &rate, nullptr), 1);
  EXPECT_DOUBLE_EQ(rate.rate, 1.25);
  EXPECT_EQ(rate.decimals, 3);
  // A blank currency has no rate of its own and no message.
  EXPECT_EQ(company_exchange_rate("", "", &rate, nullptr), 0);
  EXPECT_EQ(rate.rate, 0);
  EXPECT_EQ(company.capture().find("No exchange rate"), std::string::npos);
  EXPECT_EQ(company_exchange_rate("", "JPY", &rate, nullptr), 0);
  EXPECT_NE(company.capture().find("No exchange rate for year 15, currency JPY"),
            std::string::npos);
  EXPECT_STREQ(currency_or_base("GBP", ""), "GBP");
  EXPECT_STREQ(currency_or_base("GBP", "EURO"), "EUR");
}

// Met inside a document's transaction (a purchase line raised from a sales
// order), a missing rate or a supplier table that cannot be opened waits for
// no key while the document's rows are held: the operator is told once the
// transaction has ended.
TEST(SupplierLookups, ALookUpInsideATransactionTellsItsMessageAfterIt) {
  const struct {
    bool several_companies;
    const char* told;
  } cases[] = {{false, "No exchange rate for year 15, currency JPY"},
               {true, "The suppliers of company ../../x cannot be opened"}};
  for (const auto& c : cases) {
    fixture::RunCompany company(purchasing + (c.several_companies ? "system POPLMULTI \"YES\"\n" : ""),
                                "po_lookup_in_transaction", {}, "<ENTER>\n");
    ASSERT_GE(dbi_beginx(), 0);
    if (c.several_companies) {
      EXPECT_EQ(read_company_supplier("../../x", "SUPP1", nullptr), 0);
    } else {
      exchange_rate_block block{};
      EXPECT_EQ(company_exchange_rate("", "JPY", &block, nullptr), 0);
    }
    EXPECT_EQ(company.capture().find(c.told), std::string::npos) << c.told;
    ASSERT_GE(dbi_commitx(), 0);
    EXPECT_NE(company.capture().find(c.told), std::string::npos) << c.told;
  }
}

TEST(SupplierLookups, CurrencyDecimalsOfASupplierAreKeptForTheSameSupplier) {
  fixture::RunCompany company(purchasing, "po_supplier_decimals");
  EXPECT_EQ(supplier_currency_decimals("", "SUPP2"), 3);
  EXPECT_EQ(supplier_currency_decimals("", "SUPP1"), 2);
  ASSERT_NE(SysKeySet("LOCALDEC", "4"), 0);
  EXPECT_EQ(supplier_currency_decimals("", "SUPP1"), 2);  // nothing read again
  EXPECT_EQ(supplier_currency_decimals("", "NOSUCH"), 4);
}

// A supplier row that cannot be read gives the local decimals for the
// document in hand (which it fails) but is not kept for the supplier: once
// the row reads again its currency's decimals are given.
TEST(SupplierLookups, AnUnreadableSupplierLeavesNoDecimalsKept) {
  fixture::RunCompany company(std::string(purchase_currencies) +
                                  "system PLFILESDD \"pl/\"\nsystem LOCALDEC \"2\"\n"
                                  "table plsupp.m\nrow\n  supplier \"SUPP3\"\n  currency \"EUR\"\n",
                              "po_supplier_decimals_unreadable");
  const std::string table = company.file("pl/plsupp.m");
  FileCloseAll();
  ASSERT_TRUE(fixture::keep_table_copy(table));
  ASSERT_EQ(fixture::damage_rows(table), 1);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(supplier_currency_decimals("", "SUPP3"), 2);
  EXPECT_NE(dbi_failedx(), nullptr);
  dbi_abortx();
  FileCloseAll();
  ASSERT_TRUE(fixture::restore_table_copy(table));
  EXPECT_EQ(supplier_currency_decimals("", "SUPP3"), 3);
}

TEST(SupplierLookups, SupplierOfAnOrderOrOfItsRequisition) {
  fixture::RunCompany company(purchasing, "po_document_supplier");
  const struct {
    const char* order;
    const char* requisition;
    const char* supplier;
    const char* text;
  } cases[] = {{"PO1", "", "SUPP1   ", "Order text          "},
               {"PO2", "", "SUPP2   ", "Requisition text    "},
               {"", "RQ1", "SUPP2   ", "Requisition text    "},
               {"NOSUCH", "", "", ""}};
  for (const auto& c : cases) {
    char requisition[11], supplier[9] = "", name[33] = "", text[21] = "";
    std::snprintf(requisition, sizeof requisition, "%s", c.requisition);
    po_document_supplier(c.order, requisition, supplier, name, text);
    EXPECT_STREQ(supplier, c.supplier) << c.order;
    EXPECT_STREQ(text, c.text) << c.order;
  }
}

TEST(PurchasingUser, AuthoritiesNeedTheUsersRow) {
  fixture::RunCompany company(R"(
system POFILESDD "po/"
table pouser.m
row
  user_id "BUYER"
  57 "yN"
  60 "Y"
  100 150.0
)",
                              "po_user_authorities");
  pouser_rec row{};
  EXPECT_TRUE(read_po_user("BUYER", &row));
  EXPECT_DOUBLE_EQ(row.authority_amount, 150.0);
  EXPECT_FALSE(read_po_user("NOBODY", nullptr));
  const struct {
    char authority;
    int buyer;
  } cases[] = {{'0', 1}, {'1', 0}, {'2', 1}, {'3', 0}, {'4', 1}, {'5', 0}, {'E', 1}, {'P', 1}, {'R', 1}, {'X', 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(po_user_allows("BUYER", c.authority), c.buyer) << c.authority;
    EXPECT_EQ(po_user_allows("NOBODY", c.authority), 0) << c.authority;
  }
}

TEST(PurchasingUser, LetterTests) {
  for (char letter : {' ', 'N', 'T', 'V'}) EXPECT_TRUE(is_space_n_t_or_v(letter));
  for (char letter : {'n', 'Y', 'A'}) EXPECT_FALSE(is_space_n_t_or_v(letter));
  for (const char* text : {"d ", "dd", "dr", "dx"}) EXPECT_TRUE(is_d_pair_code(text));
  for (const char* text : {"da", "D ", "xd", ""}) EXPECT_FALSE(is_d_pair_code(text));
}

}  // namespace
