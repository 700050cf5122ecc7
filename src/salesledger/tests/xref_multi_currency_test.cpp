// The multi-currency cross-references and the sequenced rows of an item.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "src/salesledger/tables/slxref_table.h"
#include "src/salesledger/xref_multi_currency.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Checks the rows xref_mc_write stores in slxrefmc.m, and the routines that read the sequenced
// rows of an item in slxrefr.m. The tests start from this one company: base currency GBP, no
// multi-currency rows, and sequenced rows 1 and 2 of item CSH1 of customer C1 and row 1 of item
// CSH9 of customer C2. The expected answers of the read tests follow from these three keys and
// their order.
const char* const xref_company = R"(
system BASECURR "GBP"
table cencur.m
row
  0 "     GBP  "
  79 2
row
  0 "     EUR  "
  79 2
table slxrefmc.m
table slxrefr.m
row
  xref_key "C1      CSH1      00001"
  settled_item "INV1"
row
  xref_key "C1      CSH1      00002"
  settled_item "INV2"
row
  xref_key "C2      CSH9      00001"
  settled_item "INV7"
)";

// The base value is the divisor when a journal amount is converted to the second currency. The
// reference is copied at the field's full width, so it carries its trailing blanks.
slitem_rec settled_item(double base, const char* currency) {
  slitem_rec item{};
  std::memcpy(item.reference, "INV1      ", sizeof item.reference);
  item.base_value = base;
  std::snprintf(item.currency, sizeof item.currency, "%s", currency);
  return item;
}

// A missing row is reported with its key and comes back zeroed, so the caller's checks fail too;
// an ASSERT is not possible in a function that returns a value.
slxrefmc_rec multi_row(const fixture::RunCompany& company, const char* key) {
  slxrefmc_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("sl/slxrefmc.m"), key, &row, sizeof row)) << key;
  return row;
}

TEST(XrefMultiCurrency, PairsByBatchKindAndTheItemsSecondCurrency) {
  fixture::RunCompany company(xref_company, "xref-mc");
  slitem_xstruct second{};
  // Without this flag the second currency and its value are ignored.
  second.multi_currency[0] = 'Y';
  std::snprintf(second.second_currency, sizeof second.second_currency, "EUR");
  second.second_value = 120;
  const slitem_xstruct none{};
  xref_mc_line line;
  line.currency = "USD";
  line.amount = 50;
  // Sequence 4 is passed for both cases, but shows as 00004 only in the sequenced key; the other
  // has five blanks there. The plain amount of 75 must appear only where the item has no second
  // currency.
  const struct {
    bool sequenced, journal;
    const slitem_xstruct* extension;
    const char* key;
    const char* second_currency;
    double first, second;
  } cases[] = {
      // 50 of an item of 100 in base and 120 euros is 60 euros.
      {true, true, &second, "C1      JRN1      00004INV1      ", "EUR", 50, 60},
      // No second currency: the line's currency with the plain row's amount.
      {false, true, &none, "C1      JRN1           INV1      ", "USD", 50, 75},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(xref_mc_write(c.sequenced, c.journal, 4, line, "C1", "JRN1", settled_item(100, "USD"), *c.extension,
                              75));
    const slxrefmc_rec row = multi_row(company, c.key);
    EXPECT_STREQ(row.flag, "Y");
    EXPECT_STREQ(row.first_currency, "GBP");
    EXPECT_DOUBLE_EQ(row.first_amount, c.first);
    EXPECT_STREQ(row.second_currency, c.second_currency);
    EXPECT_DOUBLE_EQ(row.second_amount, c.second) << c.key;
  }
  // A cash line: the extension's currency and amounts; the same key again
  // rewrites its row.
  line.transaction_currency = "CHF";
  line.transaction_amount = 45;
  line.second_amount = 44;
  // Only the amount differs between the passes, so the 46 found below proves that the second pass
  // replaced the row of the first.
  for (double amount : {45.0, 46.0}) {
    line.transaction_amount = amount;
    ASSERT_TRUE(xref_mc_write(false, false, 0, line, "C1", "CSH1", settled_item(100, "USD"), none, 0));
  }
  const slxrefmc_rec cash = multi_row(company, "C1      CSH1           INV1      ");
  EXPECT_STREQ(cash.first_currency, "CHF");
  EXPECT_DOUBLE_EQ(cash.first_amount, 46);
  EXPECT_STREQ(cash.second_currency, "USD") << "the item's own currency";
  EXPECT_DOUBLE_EQ(cash.second_amount, 44);
}

TEST(XrefMultiCurrency, NextOfItemReadsTheFirstRowFromTheItem) {
  fixture::RunCompany company(xref_company, "xref-next-of-item");
  slxrefr_rec row{};
  // The key has the customer and item columns (8 and 10) but no sequence, so it sorts before 00001
  // and the read lands on the item's first row.
  ASSERT_EQ(xref_read_next_of_item("C1      CSH1      ", &row, 3, 0), 1);
  EXPECT_EQ(std::string(row.key, 23), "C1      CSH1      00001");
  // CSH2 has no rows, yet the answer is 1 with a row of customer C2: a caller must compare the key
  // to learn whether the row is its item's.
  ASSERT_EQ(xref_read_next_of_item("C1      CSH2      ", &row, 3, 0), 1);
  EXPECT_EQ(std::string(row.key, 8), "C2      ") << "the next row, of a later item";
  // Nothing sorts after C9, and only then is the answer 0.
  EXPECT_EQ(xref_read_next_of_item("C9      ", &row, 3, 0), 0);
  EXPECT_EQ(xref_last_sequence("C1", "CSH1"), 2);
  EXPECT_EQ(xref_last_sequence("C1", "CSH2"), 0) << "no rows of the item";
}

// A table that cannot be read (its file damaged) is no item without rows:
// numbering from 0 would write over a sequence already on file.
TEST(XrefMultiCurrency, LastSequenceOfAnUnreadableTableIsAFailure) {
  fixture::RunCompany company(xref_company, "xref-last-damaged");
  ASSERT_TRUE(fixture::damage_table(company.file("sl/slxrefr.m")));
  EXPECT_EQ(xref_last_sequence("C1", "CSH1"), -1);
}

}  // namespace
