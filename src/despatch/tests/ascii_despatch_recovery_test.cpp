// The ASCII despatch file run keeps each order whole: killed at every step
// that changes a table and run again, each order is despatched once; a
// stock row held past the run's bound rolls its order back; two runs side by
// side keep logs of their own; a failed over-despatch allocation gives back
// only what it took.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/ascii_run_fixture.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/kill_points.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using namespace ascii_run;

// Orders 100, 200 and 300 of 5 each from stock 01/P1 (30 in stock, 15
// allocated); the file despatches 100 and 300 whole and 3 of 200, whose rest
// becomes a back order numbered from "OPLASTORD".
std::string three_orders() {
  return "system OPLASTORD \"0000000500\"\n" + base_rows(30, 15) +
         order_rows({"0000000100", "0000000200", "0000000300"});
}

const std::string three_orders_file = order_block("0000000100", "5") +
                                      order_block("0000000200", "3", field("split_order", "S")) +
                                      order_block("0000000300", "5");

// Rows of the tables the run locks that another process still finds held.
int rows_still_locked(const DespatchCompany& company) {
  return fixture::in_child([&] {
    int held = 0;
    for (const char* table : {"op/ophead.m", "op/opdet.m", "st/stock.m", "sl/slcust.m", "sysdir.m"}) {
      const int handle = dbi_open(company.file(table).c_str(), 1, 0, 0);
      char key[128] = {};
      for (int st = dbi_read(handle, readmode::first, key, 1, 0, nullptr, 0); st >= 0;
           st = dbi_read(handle, readmode::next, key, 1, 0, nullptr, 0)) {
        const std::string found = key;
        if (dbi_read(handle, readmode::exact, found.c_str(), 1, lockflag::lock, nullptr, 0) == dbstatus::locked) ++held;
        dbi_unlock(handle, 0);
        std::snprintf(key, sizeof key, "%s", found.c_str());
      }
      dbi_close(handle, 0);
    }
    return held > 100 ? 100 : held;
  });
}

// The value of the order number series "OPLASTORD".
long series_value(const DespatchCompany& company) {
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  char value[32] = "";
  t_rdsys(sysdir, "OPLASTORD", value, 0, syskey_quiet);
  dbi_close(sysdir, 0);
  return std::atol(value);
}

// What the three orders came to, each fault a line of text.
std::vector<std::string> faults_of(const DespatchCompany& company) {
  std::vector<std::string> faults;
  const std::map<std::string, double> despatched = {
      {"0000000100   1", 5}, {"0000000200   1", 3}, {"0000000300   1", 5}};
  double total = 0;
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m"))) {
    const std::string key(line.order_no, 14);
    const auto wanted = despatched.find(key);
    if (wanted == despatched.end()) continue;  // the back order's line
    total += line.qty_despatched;
    if (line.qty_despatched != wanted->second)
      faults.push_back(key + " despatched " + std::to_string(line.qty_despatched));
  }
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  if (stock.size() != 1 || stock[0].qty_in_stock != 30 - total)
    faults.push_back("stock issued is not the " + std::to_string(total) + " despatched");
  const std::vector<stkhst_rec> history = fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m"));
  if (history.size() != 3) faults.push_back(std::to_string(history.size()) + " history rows for 3 issues");
  std::map<std::string, int> numbers;
  for (const ophead_rec& header : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
    ++numbers[std::string(header.order_no, 10)];
  if (numbers.size() != 4) faults.push_back(std::to_string(numbers.size()) + " orders for 3 and a back order");
  for (const auto& [number, count] : numbers)
    if (count != 1) faults.push_back("order number " + number + " given " + std::to_string(count) + " times");
  // The back order took the series' next number, once: the series stands at
  // it, neither behind nor past it.
  long back_order = 0;
  for (const auto& [number, count] : numbers)
    if (number != "0000000100" && number != "0000000200" && number != "0000000300") back_order = std::atol(number.c_str());
  const long series = series_value(company);
  if (back_order != 501 || series != back_order)
    faults.push_back("back order " + std::to_string(back_order) + ", series at " + std::to_string(series));
  if (const int held = rows_still_locked(company)) faults.push_back(std::to_string(held) + " rows still locked");
  return faults;
}

std::string describe(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

// A company's first run fills its dictionary tables: a run of no orders
// does that before the steps of the orders are counted.
void first_run(const DespatchCompany& company) {
  EXPECT_EQ(run_file(company, "# no orders\n", "", "empty.txt").result, 0);
}

// Killed just before each step that changes a table file (every one, or a
// spread when there are very many), then run again: each order is there once
// and whole, as one run would have left them.
TEST(AsciiDespatchRecovery, KilledAtEveryStepAndRunAgain) {
  long steps = 0;
  {
    DespatchCompany company(three_orders(), "ascii_kill_count", {"DA0414"});
    first_run(company);
    const std::string counts = company.file("steps.txt");
    const file_run whole = run_file(company, three_orders_file, fixture::count_steps_into(counts));
    ASSERT_EQ(whole.result, 0) << whole.output << whole.log;
    EXPECT_TRUE(faults_of(company).empty()) << describe(faults_of(company)) << whole.log;
    steps = fixture::steps_counted(counts);
  }
  ASSERT_GT(steps, 3);
  // Every step, or some sixty spread over the run with its last.
  std::vector<long> moments;
  const long stride = steps > 60 ? steps / 60 + 1 : 1;
  for (long step = 1; step < steps; step += stride) moments.push_back(step);
  moments.push_back(steps);
  for (const long step : moments) {
    DespatchCompany company(three_orders(), "ascii_kill_" + std::to_string(step), {"DA0414"});
    first_run(company);
    const file_run killed = run_file(company, three_orders_file, fixture::kill_at_step(step));
    EXPECT_NE(killed.result, 0) << "step " << step << " of " << steps;
    const file_run again = run_file(company, three_orders_file);
    const std::vector<std::string> faults = faults_of(company);
    EXPECT_TRUE(faults.empty()) << "killed at step " << step << " of " << steps << ":\n"
                                << describe(faults) << again.log;
  }
}

// Stock row 01/P1 held by another user through the run, which waits within
// its bound (CYCLOR_LOCKWAIT) and then rolls the order back whole: nothing of
// it is despatched, the log says why and the run's exit status is 4.
TEST(AsciiDespatchRecovery, AStockRowHeldTooLongRollsTheOrderBack) {
  DespatchCompany company(order_company("6"), "ascii_stock_held", {"DA0414"});
  const int handle = dbi_open(company.file("st/stock.m").c_str(), 1, 0, 0);
  char key[] = "01P1                  ";
  stock_rec held{};
  ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &held, sizeof held), 0);
  const file_run run = run_file(company, order_block("0000000100", "5"), "CYCLOR_LOCKWAIT=0.3");
  dbi_close(handle, 0);
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  EXPECT_TRUE(shows(run.log, "Nothing of the order was despatched")) << run.log;
  EXPECT_TRUE(shows(run.log, "held by another user for too long")) << run.log;
  EXPECT_EQ(count_of(run.log, "Orders rejected:"), "1") << run.log;
  EXPECT_EQ(count_of(run.log, "No change:"), "0") << run.log;
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
  EXPECT_EQ(order_header(company).status[0], '6');
  const std::vector<stock_rec> stock = fixture::rows_of<stock_rec>(company.file("st/stock.m"));
  EXPECT_DOUBLE_EQ(stock[0].qty_in_stock, 20);
}

// The order's line, or with legal paper its legal-paper record, held by
// another user when the run writes it back: the run ends with the reason in
// its log, in the log's own words, and nothing of the order stays.
TEST(AsciiDespatchRecovery, ALineThatCannotBeWrittenEndsTheRunWithItsReason) {
  const struct {
    const char* table;
    const char* message;
  } cases[] = {
      {"op/opdet.m", "Order line 0000000100   1 cannot be written (status -8)"},
      {"op/opdetl.m", "The legal-paper details of order line 0000000100   1 cannot be written"},
  };
  for (const auto& c : cases) {
    DespatchCompany company(despatch_fixture::legal_paper_settings + order_company("6") +
                                "table opheadl.m\nrow\n  0 \"0000000100\"\n"
                                "table opdetl.m\nrow\n  0 \"0000000100   1\"\n",
                            "ascii_line_unwritten", {"DA0414"});
    const int handle = dbi_open(company.file(c.table).c_str(), 1, 0, 0);
    char key[] = "0000000100   1";
    ASSERT_EQ(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, nullptr, 0), 0) << c.table;
    const file_run run = run_file(company, order_block("0000000100", "5"), "CYCLOR_LOCKWAIT=0.3");
    dbi_close(handle, 0);
    EXPECT_EQ(run.result, exit_status::failed) << c.table << run.output << run.log;
    EXPECT_TRUE(shows(run.log, c.message)) << c.table << run.log;
    EXPECT_FALSE(shows(run.log, "%%")) << c.table << run.log;
    opdet_rec line{};
    ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
    EXPECT_DOUBLE_EQ(line.qty_despatched, 0) << c.table;
    EXPECT_EQ(order_header(company).status[0], '6') << c.table;
    EXPECT_DOUBLE_EQ(fixture::rows_of<stock_rec>(company.file("st/stock.m"))[0].qty_in_stock, 20) << c.table;
  }
}

// Two runs at once, each with a file of its own order (of customers of their
// own: a customer another run holds rejects the order): each writes a log of
// its own, whole; the log was one fixed name that the runs wrote over.
TEST(AsciiDespatchRecovery, TwoRunsSideBySideKeepTheirOwnLogs) {
  DespatchCompany company(base_rows(30, 10) + order_rows({"0000000100", {"0000000200", "C2"}}),
                          "ascii_two_runs", {"DA0414"});
  std::filesystem::create_directories(company.file("work"));
  const auto run_on = [&](const char* file, const char* order) {
    const std::string path = company.file(file);
    std::ofstream(path) << order_block(order, "5");
    return fixture::run_suite(company.path(), "op:despatch_confirm 'A,," + path + "'", "", resources_environment(),
                              order);  // keys, capture and output of its own
  };
  fixture::ProgramRun first, second;
  std::thread one([&] { first = run_on("first.txt", "0000000100"); });
  std::thread two([&] { second = run_on("second.txt", "0000000200"); });
  one.join();
  two.join();
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(second.status, 0) << second.output;
  const std::set<std::string> logs = run_logs(company);
  ASSERT_EQ(logs.size(), 2u);
  int found = 0;
  for (const std::string& path : logs) {
    const std::string log = read_file(path);
    const bool of_first = shows(log, "Order: 0000000100");
    found |= of_first ? 1 : 2;
    EXPECT_NE(of_first, shows(log, "Order: 0000000200")) << log;
    EXPECT_EQ(log.find("ASCII despatch started"), log.rfind("ASCII despatch started")) << log;
    EXPECT_EQ(count_of(log, "Fully despatched:"), "1") << log;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
  EXPECT_EQ(found, 3);
}

// An untraced line allocated 5 (one allocation row of 5 on queue entry 1,
// nothing free there) despatched as 8 with DA0812: the 3 it lacks cannot all
// be allocated ("cant_allocate"). What the failed allocation took (2 from
// queue entry 2, when it has them) goes back; the row of 5 stays, as does
// the line's allocation. The whole allocation was once given back, freeing
// the 5 the line still held.
TEST(AsciiDespatchRecovery, AFailedOverDespatchGivesBackOnlyWhatItTook) {
  const auto queue_key = [](int sequence) {
    char key[29];
    std::snprintf(key, sizeof key, "01%-20.20s%06d", "P1", sequence);
    return std::string(key);
  };
  const struct {
    const char* what;
    double second_free;  // free on queue entry 2
  } cases[] = {{"nothing free", 0}, {"2 free", 2}};
  for (const auto& c : cases) {
    const std::string rows = "system OPALLCONF \"YES\"\n" + base_rows(5 + c.second_free, 5) +
                             order_rows({"0000000100"}) + "table stque.m\nrow\n  0 \"" + queue_key(1) +
                             "\"\n  30 \"P1\"\n  180 5.0\n  188 0.0\nrow\n  0 \"" + queue_key(2) +
                             "\"\n  30 \"P1\"\n  180 " + std::to_string(c.second_free) + "\n  188 " +
                             std::to_string(c.second_free) + "\ntable stalloc.m\nrow\n  0 \"" + queue_key(1) +
                             "S0000000100   1\"\n  44 5.0\n";
    DespatchCompany company(rows, "ascii_over_despatch", {"DA0414", "DA0812"});
    const file_run run = run_file(company, order_block("0000000100", "8"));
    EXPECT_EQ(run.result, exit_status::with_errors) << c.what << run.output << run.log;
    EXPECT_TRUE(shows(run.log, "Not enough stock could be allocated for 01P1")) << c.what << run.log;
    const std::vector<stalloc_rec> allocations = fixture::rows_of<stalloc_rec>(company.file("st/stalloc.m"));
    ASSERT_EQ(allocations.size(), 1u) << c.what;
    EXPECT_EQ(std::string(allocations[0].queue_key, 28), queue_key(1)) << c.what;
    EXPECT_DOUBLE_EQ(allocations[0].qty_allocated, 5) << c.what;
    const std::vector<stque_rec> queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
    ASSERT_EQ(queue.size(), 2u) << c.what;
    EXPECT_DOUBLE_EQ(queue[0].qty_free, 0) << c.what;
    EXPECT_DOUBLE_EQ(queue[1].qty_free, c.second_free) << c.what;
    opdet_rec line{};
    ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
    EXPECT_DOUBLE_EQ(line.qty_allocated, 5) << c.what;
    EXPECT_DOUBLE_EQ(line.qty_despatched, 0) << c.what;
  }
}

// An untraced line whose allocation rows cannot be read (DA0812) is refused:
// taken for no allocation, the 5 it holds were allocated a second time from
// queue entry 2.
TEST(AsciiDespatchRecovery, AllocationsThatCannotBeReadRefuseTheLine) {
  const auto queue_key = [](int sequence) {
    char key[29];
    std::snprintf(key, sizeof key, "01%-20.20s%06d", "P1", sequence);
    return std::string(key);
  };
  const std::string rows = "system OPALLCONF \"YES\"\n" + base_rows(10, 5) + order_rows({"0000000100"}) +
                           "table stque.m\nrow\n  0 \"" + queue_key(1) + "\"\n  30 \"P1\"\n  180 5.0\n  188 0.0\nrow\n  0 \"" +
                           queue_key(2) + "\"\n  30 \"P1\"\n  180 5.0\n  188 5.0\ntable stalloc.m\nrow\n  0 \"" +
                           queue_key(1) + "S0000000100   1\"\n  44 5.0\n";
  DespatchCompany company(rows, "ascii_allocations_unreadable", {"DA0414", "DA0812"});
  ASSERT_EQ(fixture::damage_rows(company.file("st/stalloc.m")), 1);
  const file_run run = run_file(company, order_block("0000000100", "5"));
  EXPECT_EQ(run.result, exit_status::with_errors) << run.output << run.log;
  EXPECT_TRUE(shows(run.log, "The stock allocations of 01P1 cannot be read")) << run.log;
  const std::vector<stque_rec> queue = fixture::rows_of<stque_rec>(company.file("st/stque.m"));
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_DOUBLE_EQ(queue[1].qty_free, 5);
  opdet_rec line{};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdet.m"), "0000000100   1", &line, sizeof line));
  EXPECT_DOUBLE_EQ(line.qty_despatched, 0);
  EXPECT_DOUBLE_EQ(line.qty_allocated, 5);
}

}  // namespace
