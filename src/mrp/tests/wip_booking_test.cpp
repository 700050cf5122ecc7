// Booking works-scheduling operation costs: the cost lines by analysis and
// breakdown, the debit and credit records under resource posting (hours and
// rate), refusals, and the rows the 'w' movement writes from both lists.
// The module switches are held for a run: each test is a run of its own
// (as ctest runs them), with its settings in its fixture.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/costing/wip_booking.h"
#include "src/mrp/resources/resource_codes.h"
#include "src/mrp/wip_posting.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "src/stock/postings/posting_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Project P2 maps expense code E1-01 to 500-10-0001; resources M1 (machine)
// and L1 (labour) recover through integration code R1 (700-00-0001) and
// are on calendars whose 2025 period is CLS01 (M1's calendar runs on from
// 2024, so its 2025 period is not its first).
std::string booking_ledger() {
  std::string text = project_fixture::posting_fixture;
  const std::string table = "table nlmast.m\n";
  text.insert(text.find(table) + table.size(), "row\ncode \"700-00-0001\"\naccount_ind \"A\"\n");
  return text;
}

const std::string booking_fixture = booking_ledger() + R"(
system RLFILESDD "rl/"
system ST_INSTAL "NO"
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system WS_INSTAL "YES"
system WSPRPOST "YES"
system WSRLPOST "YES"
system WSPROPANAL "RESOURCE"
system WSPROVRBRK "TOTAL"
system WSPRLABBRK "TOTAL"
system WSPRMWOVR "E1-01"
system WSPROSLAB "E1-01"
system WSRLUNIT "HRS"
system WSRLRATE "STD"
system RLRATEDEC "2"
system RLPOSTMISS "SKIP"
table rlrs.m
row
resource "M1"
123 "CALM"
231 "R1"
row
resource "L1"
123 "CALL"
231 "R1"
table rlig.m
row
group "R1"
76 "700-00-0001"
table rlcl.m
row
calendar_key "CALM      CLS00"
number_key "CALM      000001"
start_date "01/01/24"
end_date "31/12/24"
row
calendar_key "CALM      CLS01"
number_key "CALM      000002"
start_date "01/01/25"
end_date "31/12/25"
row
calendar_key "CALL      CLS01"
number_key "CALL      000001"
start_date "01/01/25"
end_date "31/12/25"
row
calendar_key "CALX      CLS09"
number_key "CALX      000001"
start_date "01/01/25"
end_date "31/12/25"
table stprtr.m
)";

struct BookedRow {
  std::string key;
  char letter;
  double hours, rate, amount;
  bool operator==(const BookedRow&) const = default;
};

std::vector<BookedRow> booked_rows() {
  FileCloseAll();
  std::vector<BookedRow> found;
  const int handle = dbi_open("st/stprtr.m", 0, 0, 0);
  if (handle < 0) return found;
  stprtr_rec row{};
  char key[121] = {};
  for (int mode = 4; dbi_read(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = 2)
    found.push_back({std::string(row.account, 32), row.letter[0], row.further_amounts[0], row.further_amounts[1],
                     row.amount});
  dbi_close(handle, 0);
  return found;
}

struct Operation {
  int minutes[3];
  double machine[3];
  double labour[2];
};

int book(const Operation& op, const char* project = "P2", const char* run_labour = "L1") {
  wip_expense_codes codes = {};
  char machine[wip_resource_width] = "M1", setup[wip_resource_width] = "L1", run[wip_resource_width] = {};
  std::snprintf(run, sizeof run, "%s", run_labour);
  return wip_book_operation(project, codes, machine, setup, run, op.minutes[0], op.minutes[1], op.minutes[2],
                            op.machine[0], op.machine[1], op.machine[2], op.labour[0], op.labour[1], "WO1",
                            datchk("15/03/25"), "WO1");
}

std::vector<wip_booking_record> queued(LinkedList* list) {
  std::vector<wip_booking_record> found;
  wip_booking_record record{};
  for (int f = list_read_seq(list, "F", &record); f; f = list_read_seq(list, "N", &record)) found.push_back(record);
  return found;
}

}  // namespace

// RESOURCE analysis with total breakdowns: the machine total on code 0 and
// the two labour lines on codes 3 and 4, six records; under resource
// posting the machine's 90 minutes are 1.50 hours, and 30.00 over them a
// rate of 20.00 (-20.00 on the credit); each labour line has its own 30
// minutes. The 'w' movement writes the debit rows first.
TEST(WipBooking, TotalBreakdownsQueueThreeLinesAndPostSixRows) {
  fixture::RunCompany company(booking_fixture, "wip_booking", {"DA0550"});
  ScopedApp app("ws", "ws_booking");
  wip_lists_create();
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 30}}), -1);
  const auto debits = queued(wip_debit_list());
  const auto credits = queued(wip_credit_list());
  ASSERT_EQ(debits.size(), 3u);
  ASSERT_EQ(credits.size(), 3u);
  for (const wip_booking_record& d : debits) {
    EXPECT_EQ(std::string(d.account, 26), "500-10-0001     WO1       ");
    EXPECT_STREQ(d.kind, "P");
    EXPECT_STREQ(d.project, "P2                  ");
    EXPECT_STREQ(d.resource_class, "CLS01");
    EXPECT_STREQ(d.contra_account, "700-00-0001");
    EXPECT_STREQ(d.unit, "HRS");
  }
  for (const wip_booking_record& c : credits) {
    EXPECT_EQ(std::string(c.account, 26), "700-00-0001     WO1       ");
    EXPECT_STREQ(c.kind, "R");
    EXPECT_STREQ(c.contra_account, "500-10-0001");
  }
  EXPECT_STREQ(debits[0].resource_code, "M1        ");
  EXPECT_STREQ(debits[1].resource_code, "L1        ");

  WriteWorksOrderCostList('w', wip_debit_list());
  WriteWorksOrderCostList('w', wip_credit_list());
  wip_lists_free();
  const std::vector<BookedRow> rows = booked_rows();
  const std::vector<BookedRow> expected = {
      {"500-10-0001     WO1       000000", 'w', 1.5, 20, 30},
      {"500-10-0001     WO1       000001", 'w', 0.5, 60, 30},
      {"500-10-0001     WO1       000002", 'w', 0.5, 60, 30},
      {"700-00-0001     WO1       000000", 'w', 1.5, -20, -30},
      {"700-00-0001     WO1       000001", 'w', 0.5, -60, -30},
      {"700-00-0001     WO1       000002", 'w', 0.5, -60, -30},
  };
  EXPECT_EQ(rows, expected);
}

// Costs of 0 pass every check and queue nothing; a refused line refuses the
// operation and leaves the lines queued before it.
// A resource's class on a day is the period of its calendar whose dates
// hold the day, looked for among that calendar's periods only.
TEST(WipBooking, ResourceClassIsTheCalendarPeriodOfTheDay) {
  fixture::RunCompany company(booking_fixture, "wip_booking_class", {"DA0550"});
  struct Case {
    const char* calendar;
    const char* date;
    const char* resource_class;  // empty: none
  };
  for (const Case& c : {Case{"CALM", "15/06/24", "CLS00"}, Case{"CALM", "15/06/25", "CLS01"},
                        Case{"CALM", "15/06/26", ""}, Case{"CALL", "15/06/25", "CLS01"},
                        Case{"CALL", "15/06/24", ""}}) {
    char resource[800] = {};
    std::snprintf(resource + 123, 11, "%s", c.calendar);
    char found[6] = {};
    EXPECT_EQ(rl_resource_class_on(resource, datchk(c.date), found), c.resource_class[0] ? -1 : 0)
        << c.calendar << " " << c.date;
    EXPECT_STREQ(found, c.resource_class) << c.calendar << " " << c.date;
  }
}

TEST(WipBooking, ZeroCostsAndRefusals) {
  // The two refusals' pop-ups are answered.
  fixture::RunCompany company(booking_fixture, "wip_booking_zero", {"DA0550"}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("ws", "ws_booking");
  wip_lists_create();
  EXPECT_EQ(book({{30, 30, 30}, {0, 0, 0}, {0, 0}}), -1);
  EXPECT_TRUE(queued(wip_debit_list()).empty());
  EXPECT_TRUE(queued(wip_credit_list()).empty());
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 30}}, "PZ"), 0);  // no such project
  EXPECT_TRUE(queued(wip_debit_list()).empty());
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 30}}, "P2", "L9"), 0);  // no such run resource
  EXPECT_EQ(queued(wip_debit_list()).size(), 2u);  // the machine and set-up lines
  EXPECT_EQ(queued(wip_credit_list()).size(), 2u);
  wip_lists_free();
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Project PZ"), std::string::npos);
  EXPECT_NE(screens.find("Resource L9 does not exist"), std::string::npos);
}

// A resource table that cannot be read is told as the failure, not as a
// resource not on file, and nothing is queued.
TEST(WipBooking, AnUnreadableResourceIsNoMissingOne) {
  fixture::RunCompany company(booking_fixture, "wip_booking_unreadable", {"DA0550"}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("ws", "ws_booking");
  ASSERT_TRUE(fixture::damage_table(company.file("rl/rlrs.m")));
  wip_lists_create();
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 30}}), 0);
  EXPECT_TRUE(queued(wip_debit_list()).empty());
  wip_lists_free();
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Resource M1 cannot be read (status"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("does not exist"), std::string::npos) << screens;
}

TEST(WipBooking, WithoutResourcePostingTheCreditIsPlain) {
  std::string plain = booking_fixture;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"WSRLPOST \"YES\"", "WSRLPOST \"NO\""},
                                 {"WSPROPANAL \"RESOURCE\"", "WSPROPANAL \"OPERATION\""}})
    plain.replace(plain.find(from), from.size(), to);
  plain += R"(
system WSPROPBRK "OVERHEAD/LABOUR"
system WSPROPOVR "E1-01"
system WSPROPLAB "E1-01"
system WSNLOPOVR "710-00-0001"
system WSNLOPLAB "720-00-0001"
)";
  fixture::RunCompany company(plain, "wip_booking_plain", {"DA0550"});
  ScopedApp app("ws", "ws_booking");
  wip_lists_create();
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 20}}), -1);
  const auto debits = queued(wip_debit_list());
  const auto credits = queued(wip_credit_list());
  ASSERT_EQ(credits.size(), 3u);
  EXPECT_EQ(std::string(credits[0].account, 16), "710-00-0001     ");
  EXPECT_EQ(std::string(credits[1].account, 16), "720-00-0001     ");
  EXPECT_DOUBLE_EQ(double{credits[2].amount}, -20);
  for (const wip_booking_record& c : credits) {
    EXPECT_STREQ(c.kind, " ");
    EXPECT_STREQ(c.project, "");
    EXPECT_STREQ(c.resource_code, "");
    EXPECT_EQ(double{c.hours}, 0);
  }
  EXPECT_STREQ(debits[0].project, "P2                  ");
  EXPECT_EQ(double{debits[0].rate}, 0);
  wip_lists_free();
}

// A resource calendar that cannot be read is told as the failure, not as a
// resource with no class on the day, and nothing is queued.
TEST(WipBooking, AnUnreadableResourceCalendarIsNoMissingClass) {
  fixture::RunCompany company(booking_fixture, "wip_booking_unreadable_calendar", {"DA0550"}, "<ENTER>\n<ENTER>\n");
  ScopedApp app("ws", "ws_booking");
  ASSERT_TRUE(fixture::damage_table(company.file("rl/rlcl.m")));
  wip_lists_create();
  EXPECT_EQ(book({{30, 30, 30}, {10, 10, 10}, {30, 30}}), 0);
  EXPECT_TRUE(queued(wip_debit_list()).empty());
  wip_lists_free();
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Resource calendar M1 cannot be read (status"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("has no class"), std::string::npos) << screens;
}
