// The limits of purchase schedules against a requisition line's call-off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/mrp/purchasing/schedule_limits.h"
#include "tools/run_company.h"

namespace {

// A requisition line of the purchase quantity and currency value.
poreqd_rec schedule_requisition(double quantity, double value) {
  poreqd_rec line{};
  // The two doubles go to the byte offsets where the limit check and the totals take the quantity
  // and the value. Both offsets are odd, so the bytes are copied rather than stored through a
  // double pointer, which would need alignment. The rest of the line stays zero.
  std::memcpy(reinterpret_cast<char*>(&line) + 237, &quantity, sizeof quantity);
  std::memcpy(reinterpret_cast<char*>(&line) + 213, &value, sizeof value);
  return line;
}

TEST(ScheduleLimits, QuantityAndValueLimitsOfTheFlaggedRecords) {
  // Room left on each record: the header has 1000 - 800 = 200, with at most 300 per call-off; the
  // break has 500 - 350 = 150, with at most 100; the line has 50 - 35 = 15, with at most 10.
  posched_rec header{};
  header.contract_value = 1000;
  header.calloff_value_limit = 300;
  header.value_called_off = 800;
  poschedb_rec brk{};
  brk.value_limit = 500;
  brk.calloff_value_limit = 100;
  brk.value_called_off = 350;
  poschedd_rec line{};
  line.contract_qty = 50;
  line.calloff_qty_limit = 10;
  line.qty_called_off = 35;
  constexpr int on_line = schedule_flag::line;
  constexpr int on_break = schedule_flag::brk;
  constexpr int on_header = schedule_flag::header;
  struct Case {
    double quantity;
    double value;
    int flags;
    int code;
  };
  // A limit counts only when its record is flagged, and reaching it exactly is allowed. The per
  // call-off limit is reported before the total: 301 on the header breaks both and gives -9, while
  // 201 is within 300 but makes 1001 of 1000 and gives -10.
  const Case cases[] = {
      {10, 100, on_line | on_break, 0},              // exactly at both per-call-off limits
      {11, 50, on_line | on_break, -7},
      {10, 90, on_line | on_header, 0},
      {20, 50, on_line, -7},
      {5, 150, on_line | on_break, -9},
      {5, 90, on_line | on_break, 0},                // 350 + 90 within 500
      {12, 101, on_line | on_break, -9},             // both fail: the value code
      {10, 200, on_header, 0},                  // 800 + 200 reaches the limit exactly
      {0, 301, on_header, -9},
      {0, 201, on_header, -10},
      {0, 1000, on_line, 0},                    // no value limits flagged
      {10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.quantity) + " " + std::to_string(c.value) + " " + std::to_string(c.flags));
    EXPECT_EQ(schedule_limits_check(schedule_requisition(c.quantity, c.value), header, brk, line, c.flags), c.code);
  }
  // The quantity over the line's total once the per-call-off limit is met.
  line.calloff_qty_limit = 0;
  // A per call-off limit of 0 means no such limit, otherwise 15 would be refused as well. Only the
  // total is left: 35 + 16 = 51 exceeds 50, and 35 + 15 = 50 just fits.
  EXPECT_EQ(schedule_limits_check(schedule_requisition(16, 0), header, brk, line, schedule_flag::line), -8);
  EXPECT_EQ(schedule_limits_check(schedule_requisition(15, 0), header, brk, line, schedule_flag::line), 0);
}

TEST(ScheduleLimits, TotalsGoToTheLineAndTheBreakOrElseTheHeader) {
  posched_rec header{};
  poschedb_rec brk{};
  poschedd_rec line{};
  const poreqd_rec requisition = schedule_requisition(4, 40);
  // With break and header both flagged the value goes to the break alone, so the same 40 is not
  // counted twice.
  schedule_totals_add(requisition, &header, &brk, &line, schedule_flag::line | schedule_flag::brk | schedule_flag::header);
  EXPECT_DOUBLE_EQ(line.qty_called_off, 4);
  EXPECT_DOUBLE_EQ(brk.value_called_off, 40);
  EXPECT_DOUBLE_EQ(header.value_called_off, 0);
  // Without the break flag the header takes the value, and the line keeps its 4 because it is not
  // flagged this time.
  schedule_totals_add(requisition, &header, &brk, &line, schedule_flag::header);
  EXPECT_DOUBLE_EQ(line.qty_called_off, 4);
  EXPECT_DOUBLE_EQ(header.value_called_off, 40);
}

// Schedule S1 has breaks on days 100 and 200; S2 one on day 50.
constexpr const char* schedule_breaks = R"(
system POFILESDD "po/"
table poschedb.m
row
  schedule "S1"
  day "000100"
  value_limit 1.0
row
  schedule "S1"
  day "000200"
  value_limit 2.0
row
  schedule "S2"
  day "000050"
  value_limit 3.0
)";

TEST(ScheduleLimits, TheBreakOfTheDayOrTheNearestEarlierOne) {
  fixture::RunCompany company(schedule_breaks, "schedule_breaks");
  struct Case {
    const char* schedule;
    long day;
    double limit;   // 0: no break
  };
  // A break of another schedule must never be taken: the row before S2 day 10 in key order is S1
  // day 200, and the one before S3 day 500 is S2 day 50, yet both cases find nothing. Day 99 lies
  // before the first break of S1, and day 999 falls back to day 200.
  const Case cases[] = {{"S1", 100, 1}, {"S1", 150, 1}, {"S1", 200, 2}, {"S1", 999, 2},
                        {"S1", 99, 0},  {"S2", 10, 0},  {"S2", 60, 3},  {"S3", 500, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.schedule) + " " + std::to_string(c.day));
    // A fresh record for each case keeps the limit found by the case before from passing as this
    // one's.
    poschedb_rec brk{};
    EXPECT_EQ(schedule_break_find(c.schedule, c.day, &brk), c.limit > 0 ? 1 : 0);
    if (c.limit > 0) {
      EXPECT_DOUBLE_EQ(brk.value_limit, c.limit);
    }
  }
}

}  // namespace
