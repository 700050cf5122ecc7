// Pallets on receipts: the spread of automatic pallets, the numbers with
// their lot, order and line runs, and receipts split into one queue record
// per pallet on the operator's keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/stock/tests/traced_fixture.h"
#include "src/stock/traced/attribute_texts.h"
#include "src/stock/traced/pallet_entry.h"
#include "src/stock/traced/pallet_numbers.h"
#include "src/stock/traced/pallet_work_file.h"
#include "tools/stored_tables.h"

namespace {

using traced_fixture::Company;

const stock_fixture::Keys kPalletKeys = {
    {"STPALINFO", "YES"}, {"STFORMPAL", "P#####"}, {"STCHARPAL", "@#LOR"}};

std::string pallet_of(const stquea_rec& row) {
  std::string pallet(row.pallet_number, strnlen(row.pallet_number, sizeof row.pallet_number));
  while (!pallet.empty() && pallet.back() == ' ') pallet.pop_back();
  return pallet;
}

TEST(PalletReceipts, AutomaticPalletsShareTheQuantityAndTheLastTakesTheRest) {
  const struct {
    long units, pallets;
    std::vector<long> spread;
  } cases[] = {{10, 3, {3, 3, 4}}, {6, 4, {1, 1, 1, 3}}, {11, 7, {1, 1, 1, 1, 1, 1, 5}}, {25, 25, {}}};
  for (const auto& c : cases) {
    const long share = PalletShare(c.units, c.pallets);
    std::vector<long> spread;
    for (long n = 1; n <= c.pallets; ++n) spread.push_back(n < c.pallets ? share : c.units - share * (c.pallets - 1));
    if (c.spread.empty()) {
      for (long quantity : spread) EXPECT_EQ(quantity, 1) << c.units << "/" << c.pallets;
    } else {
      EXPECT_EQ(spread, c.spread) << c.units << "/" << c.pallets;
    }
  }
}

TEST(PalletReceipts, AMarkerRunTakesItsTextRightJustifiedWithZeros) {
  const struct {
    const char* format;
    char marker;
    const char* text;
    const char* before;
    int width;
    const char* after;
  } cases[] = {
      {"LL-###", 'L', "7", "LL-000", 2, "07-000"},
      {"P-OOOO-RR", 'O', " 42 ", "P-OOOO-00", 4, "P-0042-00"},
      {"P#####", 'L', "7", "P00000", 0, "P00000"},
      {"LL-#LL", 'L', "7", "LL-0LL", -1, "LL-0LL"},
  };
  for (const auto& c : cases) {
    char number[21];
    std::snprintf(number, sizeof number, "%s", c.before);
    EXPECT_EQ(EmbedInPalletNumber(c.format, c.marker, true, c.text, number), c.width) << c.format;
    EXPECT_STREQ(number, c.after) << c.format;
  }
}

TEST(PalletReceipts, NextNumberCarriesTheLotAndSkipsNumbersTheLotHolds) {
  Company company("pallet_numbers", {{"STPALINFO", "YES"}, {"STFORMPAL", "LL-###"}, {"STCHARPAL", "@#LOR"}},
                  "DA0405\n");
  stquea_rec used{};
  std::snprintf(used.queue_key, sizeof used.queue_key, "%-22.22s000001", "01P1");
  std::snprintf(used.lotno, sizeof used.lotno + sizeof used.pallet_number, "%-10.10s%-20.20s", "7", "07-001");
  company.company_.write(company.company_.stock_path("stquea.m"), &used, sizeof used);
  char last[21] = "", number[21];
  ASSERT_EQ(NextPalletNumber("7", "", "", last, number), -1);
  EXPECT_STREQ(number, "07-002");
  ASSERT_EQ(NextPalletNumber("8", "", "", last, number), -1);
  EXPECT_STREQ(number, "08-003");
  EXPECT_TRUE(LotPalletExists("7", "07-001"));
  EXPECT_FALSE(LotPalletExists("", "07-001"));
}

TEST(PalletReceipts, AutomaticPalletsMakeOneQueueRecordEachWithItsNumber) {
  Company company("pallet_auto", kPalletKeys, "DA0405\n");
  // The empty pallet list goes straight to a new pallet: F8 automatic
  // pallets, 3 of them; then F1 leaves the full list and F9 takes the batch
  // form.
  company.operator_keys("<F8>\n3<F9>\n<F1>\n<F9>\n");
  company.stock_.qty_decimals[0] = '0';
  EXPECT_DOUBLE_EQ(company.receive("G", 10, "po"), 10);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(queue[1].qty_remaining, 3);
  EXPECT_DOUBLE_EQ(queue[2].qty_remaining, 4);
  const auto attributes = company.attributes();
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(pallet_of(attributes[0]), "P00001");
  EXPECT_EQ(pallet_of(attributes[1]), "P00002");
  EXPECT_EQ(pallet_of(attributes[2]), "P00003");
  EXPECT_EQ(company.history().size(), 3u);
  EXPECT_EQ(company.work_files(), 0);
}

TEST(PalletReceipts, LeavingWithLessOnPalletsReceivesOnlyThat) {
  Company company("pallet_reduced", kPalletKeys, "DA0405\n");
  // One pallet PX1 of 4; F1 leaves, F9 agrees to receive less; F9 takes the
  // batch form; F1 closes the shortfall note.
  company.operator_keys("PX1\n4<F9>\n<F1>\n<F9>\n<F9>\n<F1>\n");
  EXPECT_DOUBLE_EQ(company.receive("G", 10, "po"), 4);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 4);
  ASSERT_EQ(company.attributes().size(), 1u);
  EXPECT_EQ(pallet_of(company.attributes()[0]), "PX1");
}

// Automatic pallets that meet a number already on the list make none: the
// ones made before it are taken out again, so that the receipt writes only
// the pallets the entry counted.
TEST(PalletReceipts, AutomaticPalletsThatCannotAllBeMadeLeaveNoneBehind) {
  Company company("pallet_auto_clash", kPalletKeys, "DA0405\n");
  // Pallet P00002 of 2 by hand; F4 adds, F8 spreads the other 8 over 3
  // pallets: P00001 is made, P00002 is already there ("pallet_gen_no_nos").
  // Enter closes that note, F1 leaves the form, F1 the list, F9 receives
  // less; F9 takes the batch form, F1 closes the shortfall note.
  company.operator_keys("P00002\n2<F9>\n<F4>\n<F8>\n3<F9>\n<ENTER>\n<F1>\n<F1>\n<F9>\n<F9>\n<F1>\n");
  company.stock_.qty_decimals[0] = '0';
  EXPECT_DOUBLE_EQ(company.receive("G", 10, "po"), 2);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 2);
  ASSERT_EQ(company.attributes().size(), 1u);
  EXPECT_EQ(pallet_of(company.attributes()[0]), "P00002");
}

TEST(PalletReceipts, LeavingWithoutPalletsReceivesTheWholeQuantityAsOneRecord) {
  Company company("pallet_none", kPalletKeys, "DA0405\n");
  // The first empty list opens the form: F1 leaves it; the second empty list
  // asks, and F1 leaves the entry; F9 takes the batch form.
  company.operator_keys("<F1>\n<F1>\n<F9>\n");
  EXPECT_DOUBLE_EQ(company.receive("G", 10, "po"), 10);
  const auto queue = company.queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_DOUBLE_EQ(queue[0].qty_remaining, 10);
  EXPECT_EQ(company.work_files(), 0);
}

// Without the pallet work table there is no pallet entry to leave: the
// receipt takes nothing rather than the whole quantity.
TEST(PalletReceipts, NoPalletTableReceivesNothing) {
  Company company("pallet_no_table", kPalletKeys, "DA0405\n");
  ASSERT_TRUE(fixture::refuse_new_tables(company.company_.dir() + "/work/any.t"));
  // Return on "pallet_file_failure", F9 on the shortfall note (where the
  // batch form would take it were the receipt to go on).
  company.operator_keys("<ENTER>\n<F9>\n<F1>\n");
  EXPECT_DOUBLE_EQ(company.receive("G", 10, "po"), 0);
  EXPECT_TRUE(company.queue().empty());
  EXPECT_TRUE(company.history().empty());
}

// A pallet work table that cannot be read is not one without pallets: the
// receipt's transaction fails rather than store what was read of it.
TEST(PalletReceipts, AWorkTableThatCannotBeReadFailsTheReceipt) {
  Company company("pallet_unreadable", kPalletKeys, "DA0405\n");
  const int work = PalletWorkFile(pallet_file::open, 2);
  ASSERT_GE(work, 0);
  pallet_line line{};
  std::snprintf(line.pallet_number, sizeof line.pallet_number, "%s", "PAL1");
  line.quantity = 4;
  ASSERT_GE(dbi_write(work, &line, sizeof line, 0), 0);
  PalletWorkFile(pallet_file::close, 0);
  // The one work table of the work directory: the pallets' (its path is the
  // routine's own).
  const std::vector<std::string> names =
      fixture::TableDatabase(company.company_.dir() + "/work/any.t").tables_named("work/*.t");
  ASSERT_EQ(names.size(), 1u);
  const std::string& name = names[0];
  ASSERT_EQ(fixture::damage_rows(company.company_.dir() + "/" + name), 1);
  stque_rec record{};
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_DOUBLE_EQ(PalletReceipt("po", "G", -1, &company.stock_, &record, "01/02/24", "", "REF0001", "Recv",
                                 "Goods in", 0, ""),
                   0);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find(name), std::string::npos) << dbi_failedx();
  EXPECT_LT(dbi_commitx(), 0);
  PalletWorkFile(pallet_file::remove, 0);
}

}  // namespace

namespace {

TEST(PalletReceipts, AnAttributeRowShowsItsPalletStatusAndHeldFlag) {
  Company company("attribute_texts", kPalletKeys, "DA0405\n");
  stquea_rec row{};
  std::snprintf(row.queue_key, sizeof row.queue_key, "%-22.22s000001", "01P1");
  std::snprintf(row.pallet_number, sizeof row.pallet_number, "P00007");
  std::snprintf(row.stock_held_flag, sizeof row.stock_held_flag, "Y");
  company.company_.write(company.company_.stock_path("stquea.m"), &row, sizeof row);
  AttributeTexts texts;
  AttributeRowTexts(&texts, row.queue_key);
  EXPECT_EQ(texts.pallet_number, "P00007");
  EXPECT_EQ(texts.status_code, "");
  EXPECT_EQ(texts.status_text, "");
  EXPECT_EQ(texts.held_flag, "n");
  AttributeRowTexts(&texts, "01P1                  000009");
  EXPECT_EQ(texts.pallet_number, "");
}

}  // namespace
