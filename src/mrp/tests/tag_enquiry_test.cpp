// The MRP tag enquiry from the stock roll's MRP line, end to end, and the
// reference texts of its lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "src/mrp/roll/tag_enquiry.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Product 01/P1 and an MRP buy proposal 000001 with two tags: its own (the
// sale SO1 line 1) and a row of mrtags.m naming the make proposal 000002,
// whose one tag is the same sale.
constexpr const char* tag_company = R"(
system ST_INSTAL "YES"
system STQTYDEC "2"
system MR_INSTAL "YES"
system MRVERSION "1"
system MRFILESDD "mr/"
system MRTAGGING "YES"
table stock.m
row
  warehouse "01"
  product "P1"
  description "Part one"
  qty_in_stock 100.0
table mrmrpr.m
row
  type "P"
  warehouse "01"
  product "P1"
  record_number "000001"
  alt_warehouse "01"
  action "N"
  day 45700
  order_quantity 40.0
  150 40.0
  78 "SO1          1"
  96 "S"
  98 30.0
  106 2
row
  type "W"
  warehouse "01"
  product "P1"
  record_number "000002"
  alt_warehouse "01"
  action "N"
  day 45690
  order_quantity 25.0
  150 25.0
  78 "SO1          1"
  96 "S"
  98 30.0
  106 1
table mrtags.m
row
  record_number "000001"
  order_number "WO-TAG"
  tag_sequence "1"
  tag_type "W"
  quantity 25.0
  text "W01P1                        000002"
)";

fixture::ProgramRun tag_run(const fixture::RunCompany& company, const std::string& keys) {
  return fixture::run_suite(company.path(), "st:mr_stock_roll", keys,
                            "CYCLOR_NOW='2025-01-31 09:00:00' CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                "/resources'");
}

// The roll's MRP lines are the make proposal (earlier day), then the buy
// proposal. F9 on the buy opens its tags at level 1 (no F5, no F8 from the
// roll); F9 on its "W" tag goes down to the make proposal at level 2, the
// starting record kept; F8 there shows the product's roll and F1 comes back
// to the level; F5 leaves every level back to the roll.
TEST(TagEnquiry, FollowsAWorksTagDownALevelAndF5LeavesEveryLevel) {
  const fixture::RunCompany company(tag_company, "tag_enquiry");
  const fixture::ProgramRun run = tag_run(
      company, "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<DOWN><F9>\n<DOWN><F9>\n<F8>\n<F1>\n<F5>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t first = run.capture.find("Record     MRP-000001  01P1");
  ASSERT_NE(first, std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("Level 01", first), std::string::npos);
  const std::size_t legend = run.capture.find("F1 Back   F9 Follow the tag\n", first);
  EXPECT_NE(legend, std::string::npos) << run.capture.substr(first);
  EXPECT_NE(run.capture.find(">O1          S   000001000001     1        30.00", first), std::string::npos) << run.capture.substr(first);
  EXPECT_NE(run.capture.find("WO-TAG       W   000001000002              25.00", first), std::string::npos) << run.capture.substr(first);
  const std::size_t second = run.capture.find("Record     MRP-000002", first);
  ASSERT_NE(second, std::string::npos) << run.capture.substr(first);
  const std::string level2 = run.capture.substr(second, run.capture.find("--- wait", second) - second);
  EXPECT_NE(level2.find("Level 02"), std::string::npos) << level2;
  EXPECT_NE(level2.find("F5 Leave every level   F8 Stock roll"), std::string::npos) << level2;
  EXPECT_NE(run.capture.rfind("Started at MRP-000001", second), std::string::npos);
  const std::size_t roll = run.capture.find("Stock roll of 01P1", second);
  ASSERT_NE(roll, std::string::npos) << run.capture.substr(second);
  const std::size_t back = run.capture.find("Record     MRP-000002", roll);
  ASSERT_NE(back, std::string::npos) << run.capture.substr(roll);
  EXPECT_NE(run.capture.find("Stock roll of 01P1", back), std::string::npos) << run.capture.substr(roll);
}

// A record without tags stands for the record its tag text names; records
// that name each other are followed a bounded number of times, then the
// bell rings and the roll goes on.
TEST(TagEnquiry, RecordsWithoutTagsThatNameEachOtherEndInTheBell) {
  std::string text = tag_company;
  text.replace(text.find("  106 2\n"), 8, "  106 0\n  232 \"W01P1                        000002\"\n");
  text.replace(text.find("  106 1\n"), 8, "  106 0\n  232 \"P01P1                        000001\"\n");
  const fixture::RunCompany company(text, "tag_enquiry_loop");
  const fixture::ProgramRun run =
      tag_run(company, "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<DOWN><F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(run.capture.find("Record     MRP-"), std::string::npos) << run.capture;
}

// 25 tag lines at 12 a page: pages 1 to 3 of 3; F6 on the last page says
// so and keeps it, F7 goes back a page.
TEST(TagEnquiry, PagesOfTwelveWithTheirEnds) {
  std::string text = tag_company;
  text.replace(text.find("  106 2\n"), 8, "  106 25\n");
  for (int n = 2; n <= 24; ++n) {
    char row[160];
    std::snprintf(row, sizeof row,
                  "row\n  record_number \"000001\"\n  order_number \"T%02d\"\n  tag_sequence \"%d\"\n"
                  "  tag_type \"S\"\n  quantity 1.0\n",
                  n, n);
    text += row;
  }
  const fixture::RunCompany company(text, "tag_enquiry_pages");
  const fixture::ProgramRun run = tag_run(company,
                                          "01<ENTER>\nP1<F9>\n<ENTER>\n<ENTER>\ny<F9>\n<DOWN><F9>\n<F6>\n<F6>\n<F6>\n"
                                          "<ENTER>\n<F7>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  const std::size_t first = run.capture.find("Page 1   of 3");
  ASSERT_NE(first, std::string::npos) << run.capture;
  const std::size_t third = run.capture.find("Page 3   of 3", first);
  ASSERT_NE(third, std::string::npos) << run.capture.substr(first);
  // The 25th line, the mrtags row that sorts last, stands alone on page 3.
  EXPECT_NE(run.capture.find(">O-TAG       W   000001000025", third), std::string::npos) << run.capture.substr(third);
  const std::size_t last = run.capture.find("This is the last page", third);
  ASSERT_NE(last, std::string::npos) << run.capture.substr(third);
  EXPECT_NE(run.capture.find("Page 2   of 3", last), std::string::npos) << run.capture.substr(last);
}

TEST(TagEnquiry, ReferenceTextByTagType) {
  char date[9] = {};
  datconv(date, 45700);
  const struct {
    const char* type;
    const char* field;
    std::string text;
  } cases[] = {{"C", "012abc", "012"}, {"F", "  7   ", "  7"}, {"G", "045700", date},
               {"Y", "000000", ""},    {"S", "   1  ", "   1"}};
  for (const auto& c : cases) EXPECT_EQ(mr_tag_line_ref_text(c.type, c.field), c.text) << c.type << c.field;
}

}  // namespace
