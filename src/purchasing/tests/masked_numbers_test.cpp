// Masked number series: the mask and mask characters of their records, the
// numbers a check table holds passed over, and a series with nothing left.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/storage/dbi.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/masked_series.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr const char* requisition_series = R"(
system POFILESDD "po/"
system POLASTREQ "AZ99"
system POREQFMT "@@##"
system POFMTCHAR "@#"
table poreq.m
)";

std::string masked_numbers_requisitions(const std::vector<const char*>& numbers) {
  std::string rows;
  for (const char* number : numbers) rows += std::string("row\nrequisition_number \"") + number + "\"\n";
  return std::string(requisition_series) + rows;
}

// The counter's value as stored, all 30 characters.
std::string stored(const char* key) {
  char row[96];
  int missing = 0;
  SysKeyRowLock(key, row, &missing);
  SysDirHandle(2, 0);
  return std::string(row + 12, 30);
}

TEST(MaskedNumbers, CountsUnderTheMaskOfItsRecords) {
  fixture::RunCompany company(requisition_series, "po_masked_letters");
  char number[31] = "";
  EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, -1), 1);
  EXPECT_STREQ(number, "BA00");
  EXPECT_EQ(stored("POLASTREQ"), "BA00" + std::string(26, ' '));
}

TEST(MaskedNumbers, MaskCharactersCountOnlyUnderANamedMask) {
  // "X9" would leave the default mask nothing to count.
  fixture::RunCompany company("system STLASTLOT \"000099\"\nsystem STCHARLOT \"X9\"\n", "po_masked_default");
  char number[31] = "";
  EXPECT_EQ(next_masked_number("STLASTLOT", nullptr, "STCHARLOT", number, -1), 1);
  EXPECT_STREQ(number, "000100");
  EXPECT_EQ(next_masked_number("STLASTLOT", "", "STCHARLOT", number, -1), 1);
  EXPECT_STREQ(number, "000101");
}

TEST(MaskedNumbers, FixedCharactersStayWhenTheSeriesStartsAgain) {
  fixture::RunCompany company("system STLASTLOT \"PO999\"\nsystem STFORMLOT \"PO###\"\n", "po_masked_fixed",
                              {}, "<ENTER>\n");
  char number[31] = "";
  EXPECT_EQ(next_masked_number("STLASTLOT", "STFORMLOT", "STCHARLOT", number, -1), 1);
  EXPECT_STREQ(number, "PO000");
  EXPECT_EQ(company.capture().find("no further number"), std::string::npos);
}

TEST(MaskedNumbers, NumbersOfTheCheckTableArePassedOver) {
  fixture::RunCompany company(masked_numbers_requisitions({"BA00", "BA01"}), "po_masked_check");
  const int poreq = dbi_open(company.file("po/poreq.m").c_str(), 0, 0, 0);
  ASSERT_GE(poreq, 0);
  char number[31] = "";
  EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, poreq), 1);
  EXPECT_STREQ(number, "BA02");
  dbi_close(poreq, 0);
}

// A check table that cannot be read (a handle of no open table) gives no
// number and leaves the counter: a number it may hold was once handed out.
TEST(MaskedNumbers, AnUnreadableCheckTableGivesNoNumber) {
  fixture::RunCompany company(masked_numbers_requisitions({"BA00"}), "po_masked_unreadable");
  constexpr int no_table = 4000;
  char number[31] = "KEPT";
  EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, no_table), 0);
  EXPECT_STREQ(number, "KEPT");
  EXPECT_EQ(stored("POLASTREQ"), "AZ99" + std::string(26, '\0'));  // as the company was made
}

// Under DA0651 the series opens its own check table: the requisitions'
// numbers are passed over, and a check table that cannot be opened gives no
// number rather than one that may be taken.
TEST(MaskedNumbers, ADiscreteSeriesChecksTheTableItOpens) {
  struct Case {
    const char* name;
    bool table;
    int result;
    const char* number;
    const char* counter;
  };
  const Case cases[] = {
      {"po_masked_discrete", true, 1, "BA01", "BA01"},
      {"po_masked_discrete_no_table", false, 0, "KEPT", "AZ99"},
  };
  for (const Case& c : cases) {
    std::string text = masked_numbers_requisitions({"BA00"});
    if (!c.table) text.erase(text.find("table poreq.m\n"), std::string("table poreq.m\nrow\nrequisition_number \"BA00\"\n").size());
    fixture::RunCompany company(text, c.name, {"DA0651"});
    char number[31] = "KEPT";
    EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, 0), c.result) << c.name;
    EXPECT_STREQ(number, c.number) << c.name;
    EXPECT_EQ(stored("POLASTREQ"), c.counter + std::string(26, c.result ? ' ' : '\0')) << c.name;
  }
}

// A mask or mask-character record that cannot be read gives no number: the
// counter is never counted on under the default mask in its place, which in
// a discrete transaction would stand.
TEST(MaskedNumbers, AnUnreadableMaskRecordGivesNoNumber) {
  for (const char* record : {"POREQFMT", "POFMTCHAR"}) {
    fixture::RunCompany company(masked_numbers_requisitions({}), std::string("po_masked_damaged_") + record,
                                {"DA0651"});
    ASSERT_EQ(fixture::damage_rows(company.file("sysdir.m"),
                                   std::string("WHERE CAST(k1 AS TEXT) LIKE '") + record + "%'"),
              1);
    char number[31] = "KEPT";
    EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, 0), 0) << record;
    EXPECT_STREQ(number, "KEPT") << record;
    EXPECT_EQ(stored("POLASTREQ"), "AZ99" + std::string(26, '\0')) << record;
  }
}

TEST(MaskedNumbers, ASeriesWithEveryNumberTakenIsLeftAsItWas) {
  fixture::RunCompany company(
      "system POFILESDD \"po/\"\nsystem POLASTREQ \"8\"\nsystem POREQFMT \"#\"\ntable poreq.m\n"
      "row\nrequisition_number \"9\"\nrow\nrequisition_number \"0\"\nrow\nrequisition_number \"1\"\n"
      "row\nrequisition_number \"2\"\nrow\nrequisition_number \"3\"\nrow\nrequisition_number \"4\"\n"
      "row\nrequisition_number \"5\"\nrow\nrequisition_number \"6\"\nrow\nrequisition_number \"7\"\n",
      "po_masked_full", {}, "<ENTER>\n");
  const int poreq = dbi_open(company.file("po/poreq.m").c_str(), 0, 0, 0);
  ASSERT_GE(poreq, 0);
  char number[31] = "";
  EXPECT_EQ(next_masked_number("POLASTREQ", "POREQFMT", "POFMTCHAR", number, poreq), 0);
  EXPECT_STREQ(number, "8");
  EXPECT_EQ(stored("POLASTREQ"), "8" + std::string(29, '\0'));  // as the company was made
  EXPECT_NE(company.capture().find("The number series POLASTREQ has no further number"), std::string::npos);
  dbi_close(poreq, 0);
}

// Drawn inside a caller's document transaction, a series with nothing left
// (a mask of fixed characters only) tells the operator once that
// transaction has ended, not while it holds the document's rows.
TEST(MaskedNumbers, ASeriesWithNothingLeftIsToldAfterTheTransaction) {
  fixture::RunCompany company("system STLASTLOT \"PO\"\nsystem STFORMLOT \"PO\"\n", "po_masked_full_in_transaction",
                              {}, "<ENTER>\n");
  char number[31] = "";
  const std::string told = "The number series STLASTLOT has no further number";
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(next_masked_number("STLASTLOT", "STFORMLOT", nullptr, number, -1), 0);
  EXPECT_STREQ(number, "PO");
  EXPECT_EQ(company.capture().find(told), std::string::npos);
  ASSERT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find(told), std::string::npos);
}

TEST(MaskedNumbers, AMissingCounterLeavesTheNumberAsPassed) {
  fixture::RunCompany company("", "po_masked_missing");
  char number[31] = "KEPT";
  EXPECT_EQ(next_masked_number("NOCOUNTER", nullptr, nullptr, number, -1), 0);
  EXPECT_STREQ(number, "KEPT");
}

}  // namespace
