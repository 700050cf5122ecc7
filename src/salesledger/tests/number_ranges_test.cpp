// The next number of a document number range: sub-ranges by date, used-up
// sub-ranges by their status, and ranges that give no number.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/values/dates.h"
#include "src/salesledger/tables/number_range_tables.h"
#include "src/salesledger/number_ranges.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Range "SLLASTINV": details from day 1 (used up, passing on), from 15/01/25
// (prefix "SI") and from 01/06/25; "STOPPED" is used up for good; "ALPHA"
// counts in letters.
std::string ranges() {
  const std::string mid = std::to_string(datchk("15/01/25")), late = std::to_string(datchk("01/06/25"));
  return R"(
table ceirang.m
row
  range_key "SLLASTINV"
  prefix_length 2
  number_length 4
  mask "####"
row
  range_key "STOPPED"
  prefix_length 0
  number_length 2
  mask "##"
row
  range_key "ALPHA"
  number_length 2
  mask "@#"
table ceirand.m
row
  range_key "SLLASTINV"
  effective_from "1"
  status 3
  prefix "XX"
  end_number "0001"
  last_number "XX0001"
  next_number "XX0002"
row
  range_key "SLLASTINV"
  effective_from ")" + mid + R"("
  detail_text "Series SI"
  prefix "SI"
  end_number "9999"
  next_number "SI0009"
row
  range_key "SLLASTINV"
  effective_from ")" + late + R"("
  next_number "LA0001"
row
  range_key "STOPPED"
  effective_from "1"
  status 4
  end_number "05"
  last_number "05"
  next_number "06"
row
  range_key "ALPHA"
  effective_from "1"
  next_number "A1"
)";
}

TEST(NumberRanges, NextNumbersByDateAndStatus) {
  fixture::RunCompany company(ranges(), "number-ranges");
  char number[32] = {}, detail[32] = {};
  ASSERT_EQ(next_range_number("SLLASTINV", "", detail, "sl", number, "20/01/25", "", ""), 1);
  EXPECT_STREQ(number, "SI0009");
  EXPECT_STREQ(detail, "Series SI");
  ASSERT_EQ(next_range_number("SLLASTINV", "", detail, "sl", number, "20/01/25", "", ""), 1);
  EXPECT_STREQ(number, "SI0010");
  ceirand_rec taken{};
  ASSERT_TRUE(fixture::read_row(company.file("ce/ceirand.m"),
                                "SLLASTINV           " + std::to_string(datchk("15/01/25")) + "     ", &taken,
                                sizeof taken));
  EXPECT_STREQ(taken.last_number, "SI0010");
  EXPECT_STREQ(taken.next_number, "SI0011");
  EXPECT_STREQ(taken.last_date, "20/01/25");
  EXPECT_STREQ(taken.application, "sl");

  struct Case {
    const char* series;
    const char* date;
    int result;
  } none[] = {{"STOPPED", "20/01/25", 0}, {"ALPHA", "20/01/25", 0}, {"MISSING", "20/01/25", 0}};
  for (const Case& c : none)
    EXPECT_EQ(next_range_number(c.series, "", detail, "sl", number, c.date, "", ""), c.result) << c.series;
}

}  // namespace
