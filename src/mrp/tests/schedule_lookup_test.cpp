// Finding the purchase-schedule records of a planned purchase: the header's
// faults, the line of the product valid on the due day and the break of
// that line's day on a schedule with breaks, the product's line and the
// header's limits on other schedules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "src/mrp/mrp_planning_tables.h"
#include "src/mrp/purchasing/schedule_lookup.h"
#include "tools/run_company.h"

namespace {

// B1 with breaks at 100 and 200 and lines of 01P1 at days 100, 200 and
// 300 (01P2 at 150); A1 without breaks, a line of 01P2; SUSP suspended; OLD
// expired at day 120; OPEN with no expiry and no lines.
constexpr const char* schedule_lookup_company = R"(
system POFILESDD "po/"
table posched.m
row
  contract "B1"
  type "B"
row
  contract "A1"
  type "A"
row
  contract "SUSP"
  suspended "Y"
row
  contract "OLD"
  expiry_day 120
row
  contract "OPEN"
table poschedb.m
row
  schedule "B1"
  day "000100"
row
  schedule "B1"
  day "000200"
table poschedd.m
row
  contract "B1"
  day "000100"
  line_no "   1"
  line_type "P"
  price 1.0
row
  contract "B1"
  day "000150"
  line_no "   2"
  line_type "P"
  price 2.0
row
  contract "B1"
  day "000200"
  line_no "   3"
  line_type "P"
  price 3.0
row
  contract "B1"
  day "000300"
  line_no "   4"
  line_type "P"
  price 4.0
row
  contract "A1"
  day "000000"
  line_no "   1"
  line_type "P"
  price 5.0
table poschddc.m
table poschddm.m
row
  warehouse "01"
  product "P1"
  contract "B1"
  line_type "P"
  line_no "   1"
row
  warehouse "01"
  product "P2"
  contract "B1"
  line_type "P"
  line_no "   2"
row
  warehouse "01"
  product "P1"
  contract "B1"
  line_type "P"
  line_no "   3"
row
  warehouse "01"
  product "P1"
  contract "B1"
  line_type "P"
  line_no "   4"
row
  warehouse "01"
  product "P2"
  contract "A1"
  line_type "P"
  line_no "   1"
)";

mr_planned_record schedule_lookup_planned(const char* schedule, const char* product, int day) {
  mr_planned_record planned{};
  planned.type = 'P';
  std::memcpy(planned.warehouse, "01", 2);
  std::memcpy(planned.product, (std::string(product) + std::string(20, ' ')).data(), 20);
  std::memcpy(planned.schedule_number, (std::string(schedule) + std::string(10, ' ')).data(), 10);
  planned.day = day;
  return planned;
}

TEST(ScheduleLookup, RecordsAndCodesOfPlannedPurchases) {
  fixture::RunCompany company(schedule_lookup_company, "schedule_lookup", {"DA0534"});
  struct Case {
    const char* schedule;
    const char* product;
    int day;
    int result;
    int flags;
    double line_price;   // the line taken
    const char* break_day;
  } cases[] = {
      {"", "P1", 250, 0, 0, 0, ""},
      {"NONE", "P1", 250, -12, 0, 0, ""},
      {"SUSP", "P1", 250, -15, 0, 0, ""},
      {"OLD", "P1", 121, -16, 0, 0, ""},
      {"OLD", "P1", 120, 0, schedule_flag::header, 0, ""},
      {"OPEN", "P1", 99999, 0, schedule_flag::header, 0, ""},  // expiry 0 never expires
      // Between the breaks: the latest line of the product on or before
      // the day, and the break of that line's day or the one before it.
      {"B1", "P1", 250, 0, schedule_flag::line | schedule_flag::brk, 3.0, "000200"},
      {"B1", "P1", 199, 0, schedule_flag::line | schedule_flag::brk, 1.0, "000100"},
      {"B1", "P2", 180, 0, schedule_flag::line | schedule_flag::brk, 2.0, "000100"},
      {"B1", "P2", 120, -13, 0, 0, ""},
      {"B1", "P1", 50, -13, 0, 0, ""},
      {"A1", "P2", 500, 0, schedule_flag::line | schedule_flag::header, 5.0, ""},
      {"A1", "P1", 500, -13, 0, 0, ""},
  };
  for (const Case& c : cases) {
    posched_rec header{};
    poschedb_rec brk{};
    poschedd_rec line{};
    int flags = -1;
    const mr_planned_record planned = schedule_lookup_planned(c.schedule, c.product, c.day);
    const std::string what = std::string(c.schedule) + " " + c.product + " " + std::to_string(c.day);
    EXPECT_EQ(schedule_lookup(planned, &header, &brk, &line, &flags), c.result) << what;
    if (c.result != 0) continue;
    EXPECT_EQ(flags, c.flags) << what;
    if (flags & schedule_flag::line) {
      EXPECT_DOUBLE_EQ(line.price, c.line_price) << what;
    }
    if (flags & schedule_flag::brk) {
      EXPECT_EQ(std::string(brk.day, 6), c.break_day) << what;
    }
  }
}

}  // namespace
