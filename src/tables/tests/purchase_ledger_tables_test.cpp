// The purchase-ledger families: cash rows read by mode letter and scanned by
// key prefix, and the supplier family.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "src/purchasing/supplier_table.h"
#include "src/tables/cash_book/purchase_cash_layout.h"
#include "src/tables/purchase_ledger_tables.h"

namespace {

// The first six characters of the key are the prefix that is scanned. Two rows share PAY001 and
// differ in their row number; PAY002 is the last row of the table.
const char* const cash_rows = R"(
system PLFILESDD "pl/"
table plsupp.m
row
supplier "SUPP0001"
name "First supplier"
table plcash.m
row
cash_key "PAY001SUPP0001INV-000001/001"
closing_text "first"
row
cash_key "PAY001SUPP0001INV-000001/002"
closing_text "second"
row
cash_key "PAY002SUPP0001INV-000009/001"
closing_text "other prefix"
)";

// Collects the closing texts of one prefix. The first call sets the start and answers -1 whether
// or not a row matches; the prefix and the position are kept between the calls, so two scans
// cannot be mixed.
std::vector<std::string> scan(const char* from) {
  std::vector<std::string> seen;
  EXPECT_EQ(plcash_first_of_prefix(from, 0, 3), -1);
  plcash_rec row{};
  while (plcash_next_of_prefix(&row) == 1) seen.push_back(row.tail.closing_text);
  return seen;
}

TEST(PurchaseLedgerTables, CashScanStopsAtAnotherPrefixAndAtTheEnd) {
  fixture::RunCompany company(cash_rows, "plcash_scan");
  EXPECT_EQ(scan("PAY001"), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(scan("PAY002"), std::vector<std::string>{"other prefix"});
  // PAY001 ended at a row of another prefix, but PAY002 ran off the end of the table, which leaves
  // -4.
  EXPECT_EQ(*Geterrcode(), -4);
  EXPECT_TRUE(scan("PAY003").empty());
}

TEST(PurchaseLedgerTables, CashReadsByModeLetter) {
  fixture::RunCompany company(cash_rows, "plcash_modes");
  company.script("<ENTER>\n");
  plcash_rec row{};
  char key[121] = "";
  EXPECT_EQ(plcash_read(&row, 0, 1, 'L', 1, key), 1);
  EXPECT_STREQ(row.tail.closing_text, "other prefix");
  EXPECT_STREQ(key, "PAY002SUPP0001INV-000009/001");
  // The step back starts from the last row, where mode L left the table.
  EXPECT_EQ(plcash_read(&row, 0, 1, 'P', 1, key), 1);
  EXPECT_STREQ(row.tail.closing_text, "second");
  std::strcpy(key, "PAY001SUPP0001INV-000001/001");
  // Positions on the first row without reading it, so mode N gives the second.
  EXPECT_EQ(plcash_findkey(key, 1, 'D', 1), 1);
  EXPECT_EQ(plcash_read(&row, 0, 1, 'N', 1, key), 1);
  EXPECT_STREQ(row.tail.closing_text, "second");

  // An invalid letter reads nothing and never reports an earlier success.
  plcash_rec untouched;
  std::memset(&untouched, 'q', sizeof untouched);
  EXPECT_EQ(plcash_read(&untouched, 0, 1, 'X', 1, key), 0);
  EXPECT_EQ(*Geterrcode(), -1);
  EXPECT_EQ(untouched.common.key[0], 'q');
  EXPECT_NE(company.capture().find("invalid read mode"), std::string::npos);

  plcash_rec added{};
  std::strcpy(added.common.key, "PAY009SUPP0002INV-000003/001");
  EXPECT_EQ(plcash_write(&added, 2), 1);
  // The same key again is refused as a duplicate, with 0 as the result and -3 as the error code.
  EXPECT_EQ(plcash_write(&added, 2), 0);
  EXPECT_EQ(*Geterrcode(), -3);

  plsupp_rec supplier{};
  char supplier_key[121] = "SUPP0001";
  EXPECT_EQ(plsupp_read(&supplier, 0, 1, 'D', 1, supplier_key), 1);
  // The name is compared over the 14 characters of the text, whatever padding follows it.
  EXPECT_EQ(std::string(supplier.name).substr(0, 14), "First supplier");
}

}  // namespace
