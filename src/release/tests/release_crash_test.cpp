// The release of a stopped order with its back order is one document:
// killed at any of its table changes and run again, the order is released
// once, whole - its quantities add up, its allocation stands on one line,
// no back-order number is taken twice. A row another user holds, or a table
// that fails, leaves the order as it was, says so and sets the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/kill_points.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/temp_dir.h"
#include "tools/test_rows.h"

namespace {

constexpr int opdetp_file = 180;  // the line's part-release column

// ORD1 is on back order ("4") with three back-ordered lines: 10 of A (20 in
// stock: it can go, and may go in part), 5 of B (none in stock) and 6 of C
// (2 of them allocated from queue Q1, nothing more free). ORD2 is on back
// order without lines.
constexpr const char* stopped_orders = R"(
system WORKDD "work/"
system OP_INSTAL "YES"
system OPPARTREL "YES"
system OPBKORDLIM "9"
system OPBACKORD "YES"
system ST_INSTAL "YES"
system OPFWDDAYS "0"
system SLCREDDAYS "30"
table ophead.m
row
order_no "ORD1"
customer "C1"
status "4"
row
order_no "ORD2"
customer "C1"
status "4"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
78 "B"
warehouse "W1"
product "A"
qty_ordered 10.0
250 100.0
507 10.0
row
order_no "ORD1"
lineno "   2"
16 "P"
78 "B"
warehouse "W1"
product "B"
qty_ordered 5.0
250 50.0
507 5.0
row
order_no "ORD1"
lineno "   3"
16 "P"
78 "B"
warehouse "W1"
product "C"
qty_ordered 6.0
210 2.0
250 60.0
507 6.0
515 2.0
table stock.m
row
warehouse "W1"
product "A"
qty_in_stock 20.0
back_order_qty 10.0
row
warehouse "W1"
product "B"
back_order_qty 5.0
row
warehouse "W1"
product "C"
qty_in_stock 2.0
allocated_qty 2.0
back_order_qty 4.0
table stalloc.m
row
0 "Q1"
28 "SORD1         3"
44 2.0
table slcust.m
table opdetp.m
table opheadp.m
)";

// Part-release mode: ranges, every order, unattended, credit never checked,
// orders released in part.
constexpr const char* release_keys = "n\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n1-4\nn\n2\ny<F9>\n";

std::string with_settings(const std::string& settings) { return std::string(ledger_currency) + stopped_orders + settings; }

// The company, with line 1 of ORD1 allowed to go in part.
struct ReleaseCompany {
  explicit ReleaseCompany(const std::string& tag, const std::string& settings = "")
      : company(with_settings(settings), tag) {
    char row[18] = {};
    std::memcpy(row, "ORD1         1", 14);
    row[16] = 'Y';
    EXPECT_EQ(FileWrite(opdetp_file, 2, row, 0), 1);
    FileCloseAll();
  }
  std::string file(const std::string& relative) const { return company.file(relative); }
  fixture::ProgramRun release(const std::string& environment = "") const { return run_release(company.path(), environment); }
  static fixture::ProgramRun run_release(const std::string& directory, const std::string& environment = "") {
    return fixture::run_suite(directory, "op:release_stopped_ords", release_keys,
                              "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' " + environment);
  }
  fixture::RunCompany company;
};

std::string text(const char* field, std::size_t width) { return trimmed_right(std::string(field, strnlen(field, width))); }

std::string all_spool(const std::string& directory) {
  std::string report;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(directory + "/spool", ignored))
    report += fixture::read_file(entry.path().string());
  return report + fixture::read_file(directory + "/work/system.log");
}

// The orders as their rows hold them (in the company folder), in a form
// that compares whole.
std::string orders_state(const std::string& directory) {
  const auto file = [&](const char* relative) { return directory + "/" + relative; };
  std::string state;
  for (const ophead_rec& head : fixture::rows_of<ophead_rec>(file("op/ophead.m"))) {
    const std::string back_order = text(head.back_order_no, 10);
    state += "order " + text(head.order_no, 10) + " status " + text(head.status, 2) +
             (back_order.empty() ? "" : " back order " + back_order) + "\n";
  }
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(file("op/opdet.m"))) {
    char figures[96];
    std::snprintf(figures, sizeof figures, " %c ordered %g allocated %g", line.order_line_status[0], line.qty_ordered,
                  line.qty_allocated);
    state += "line " + text(line.order_no, 14) + " " + text(line.line_type, 1) + " " + text(line.product, 20) +
             (line.line_type[0] == 'C' ? "" : figures) + "\n";
  }
  for (const stock_rec& stock : fixture::rows_of<stock_rec>(file("st/stock.m"))) {
    char figures[96];
    std::snprintf(figures, sizeof figures, " allocated %g back order %g", stock.allocated_qty, stock.back_order_qty);
    state += "stock " + text(stock.product, 20) + figures + "\n";
  }
  for (const stalloc_rec& row : fixture::rows_of<stalloc_rec>(file("st/stalloc.m"))) {
    char figures[32];
    std::snprintf(figures, sizeof figures, " %g", row.qty_allocated);
    state += "allocation " + text(row.queue_key, 28) + " " + text(row.alloc_ref, 15) + figures + "\n";
  }
  return state;
}

// What the release of ORD1 and ORD2 leaves: ORD1 keeps its allocated line
// of A, its lines of B and C (with C's allocation of 2) go whole to back
// order ORD1/1, and ORD1 ends with the comment that the back order follows.
std::string released_state() {
  return "order ORD1 status 5 back order ORD1/1\n"
         "order ORD1/1 status 4\n"
         "order ORD2 status 5\n"
         "line ORD1         1 P A   ordered 10 allocated 10\n"
         "line ORD1         4 C \n"
         "line ORD1/1       2 P B B ordered 5 allocated 0\n"
         "line ORD1/1       3 P C B ordered 6 allocated 2\n"
         "stock A allocated 10 back order 0\n"
         "stock B allocated 0 back order 5\n"
         "stock C allocated 2 back order 4\n"
         "allocation Q1 SORD1/1       3 2\n";
}

}  // namespace

TEST(ReleaseCrash, UndisturbedReleaseMakesOneBackOrder) {
  const ReleaseCompany c("release_whole");
  const fixture::ProgramRun run = c.release();
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_EQ(orders_state(c.company.path()), released_state());
}

// Killed before each of its table changes in turn, then run again: every
// time the orders end released once and whole. Each run starts from a copy
// of one company as made.
TEST(ReleaseCrash, KilledAtAnyTableChangeTheNextRunReleasesOnceAndWhole) {
  const ReleaseCompany made("release_kill_made");
  long steps = 0;
  {
    const fixture::KeptCompany counted(made.company.path(), "release_count");
    const std::string count_file = counted.file("steps.txt");
    const fixture::ProgramRun run = ReleaseCompany::run_release(counted.path(), fixture::count_steps_into(count_file));
    ASSERT_EQ(run.status, 0) << run.output;
    steps = fixture::steps_counted(count_file);
  }
  ASSERT_GT(steps, 5);
  // Every step while they are few, else a spread from the first to the last.
  constexpr long most = 120;
  std::vector<long> moments;
  for (long i = 0; i < std::min(steps, most); ++i) moments.push_back(steps <= most ? i + 1 : 1 + i * (steps - 1) / (most - 1));
  for (const long step : moments) {
    SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(steps));
    const fixture::KeptCompany company(made.company.path(), "release_kill");
    const fixture::ProgramRun killed = ReleaseCompany::run_release(company.path(), fixture::kill_at_step(step));
    EXPECT_NE(killed.status, 0);
    const fixture::ProgramRun again = ReleaseCompany::run_release(company.path());
    ASSERT_EQ(again.status, 0) << again.output << again.capture;
    EXPECT_EQ(orders_state(company.path()), released_state());
  }
}

// A line of ORD1 held by another user past the run's bound: ORD1 is left as
// it was - its line of A not allocated though that came first - and told;
// ORD2 is released; the exit status says orders were refused.
TEST(ReleaseCrash, ARowHeldByAnotherUserRefusesTheOrderWhole) {
  const ReleaseCompany c("release_held");
  const std::string before = orders_state(c.company.path());
  const int holder = dbi_open(c.file("op/opdet.m").c_str(), 2, 0, 0);
  ASSERT_GE(holder, 0);
  char key[121] = "ORD1         2";
  opdet_rec held{};
  ASSERT_EQ(dbi_read(holder, 1, key, 1, 1, &held, sizeof held), 0);
  const fixture::ProgramRun run = c.release("CYCLOR_LOCKWAIT=0.3");
  dbi_close(holder, 0);
  EXPECT_EQ(run.status, 4) << run.output << run.capture;
  std::string expected = before;
  expected.replace(expected.find("order ORD2 status 4"), 19, "order ORD2 status 5");
  EXPECT_EQ(orders_state(c.company.path()), expected);
  const std::string report = all_spool(c.company.path());
  EXPECT_NE(report.find("Order ORD1 was not released, nothing of it was changed"), std::string::npos) << report;
}

// The stock allocation table cannot be read: ORD1's back order cannot move
// C's allocation, so ORD1 is left as it was; the run ends as failed.
TEST(ReleaseCrash, ATableThatFailsRollsTheOrderBackAndFailsTheRun) {
  const ReleaseCompany c("release_failed_table");
  ASSERT_TRUE(fixture::damage_table(c.file("st/stalloc.m")));
  const std::string before = orders_state(c.company.path());
  const fixture::ProgramRun run = c.release();
  EXPECT_EQ(run.status, 1) << run.output << run.capture;
  const std::string after = orders_state(c.company.path());
  std::string expected = before;
  expected.replace(expected.find("order ORD2 status 4"), 19, "order ORD2 status 5");
  EXPECT_EQ(after, expected) << "ORD1, its lines and stock as they were; ORD2 released";
  EXPECT_NE(all_spool(c.company.path()).find("Order ORD1 was not released"), std::string::npos);
}
