// Several "op:opogen O" runs started together on one company, unattended:
// each finishes with status 0, and together they make every due period's
// order exactly once, complete - also on a company meeting its first runs
// without its dictionary tables, and beside an operator entering an order.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/storage/lock_wait.h"
#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/recurring_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

// Starts the runs at once and waits for them all; their statuses.
std::vector<int> run_together(const fixture::TestCompany& company, int runs, const std::string& round,
                              const std::string& end_date) {
  std::vector<pid_t> pids;
  for (int r = 0; r < runs; ++r)
    pids.push_back(start_generate(company.path(), round + "-" + std::to_string(r), end_date));
  std::vector<int> statuses;
  for (pid_t pid : pids) statuses.push_back(wait_for(pid));
  return statuses;
}

// Round n: the standard orders fall due up to 01/n/25, one period each.
void expect_round(const fixture::TestCompany& company, int runs, int templates, int round) {
  const std::string tag = std::to_string(runs) + "x" + std::to_string(round);
  SCOPED_TRACE(tag);
  char end_date[24];
  std::snprintf(end_date, sizeof end_date, "01/%02d/25", round);
  const std::vector<int> statuses = run_together(company, runs, tag, end_date);
  for (int r = 0; r < runs; ++r)
    EXPECT_EQ(statuses[r], 0) << output_of(company.path(), tag + "-" + std::to_string(r));
  const Findings found = examine(company, lines_per_order());
  EXPECT_TRUE(found.faults.empty()) << found.faults.size() << " faults, first: "
                                    << (found.faults.empty() ? "" : found.faults[0]);
  // Together the runs of a round make each template's next period once.
  EXPECT_EQ(found.orders, templates * round);
  EXPECT_EQ(rows_still_locked(company), 0);
}

TEST(ConcurrentRuns, TwoFourAndEightRunsTogetherMakeEachPeriodOnce) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 100;
  fixture::TestCompany company(fixture::recurring_company(shape), "together");
  int round = 0;
  for (const auto& [runs, repeats] : {std::pair{2, 4}, std::pair{4, 4}, std::pair{8, 3}})
    for (int repeat = 0; repeat < repeats; ++repeat) expect_round(company, runs, shape.templates, ++round);
}

TEST(ConcurrentRuns, TwoFirstRunsFillTheDictionaryTogether) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 20;
  fixture::TestCompany company(fixture::recurring_company(shape), "first-use");
  for (const char* table : {"dbtable.m", "dbcolumn.m", "dbkey.m", "dbjoin.m"}) {
    if (fixture::table_exists(company.file(table))) {
      ASSERT_TRUE(fixture::remove_table(company.file(table))) << table;
    }
  }
  expect_round(company, 2, shape.templates, 1);
}

// An operator enters an order while a load runs on the company: neither
// waits past the bound of a row another holds, neither fails, and the load
// still makes each due period once beside the operator's order.
TEST(ConcurrentRuns, AnOperatorEntersAnOrderBesideARunningLoad) {
  fixture::RecurringCompanyShape shape;
  // Enough for the load to outlast an order's entry on a busy machine.
  shape.templates = 1200;
  fixture::TestCompany company(fixture::recurring_company(shape), "beside");
  dbi_close(-1, 0);
  const pid_t load = start_generate(company.path(), "load");
  const std::string report = company.file("spool/order_load-" + std::to_string(load) + "-1.spl");
  for (int waited = 0; !fs::exists(report) && waited < 20000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto started = std::chrono::steady_clock::now();
  const fixture::ProgramRun entry = fixture::run_suite(company.path(), "op:order_entry \"\"",
                                                       fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/cycle/order_entry.keys"),
                                                       std::string("CYCLOR_NOW='") + run_date + "'");
  const auto entry_took = std::chrono::steady_clock::now() - started;
  const bool load_still_running = waitpid(load, nullptr, WNOHANG) == 0;
  EXPECT_EQ(entry.status, 0) << entry.output << entry.capture;
  EXPECT_EQ(wait_for(load), 0) << output_of(company.path(), "load");
  EXPECT_LT(entry_took, std::chrono::milliseconds(lock_wait_bound_ms()));
  EXPECT_TRUE(load_still_running) << "the load ended before the operator's order: nothing was beside it";
  const Findings found = examine(company, lines_per_order());
  EXPECT_TRUE(found.faults.empty()) << found.faults.size() << " faults, first: "
                                    << (found.faults.empty() ? "" : found.faults[0]);
  EXPECT_EQ(found.orders, shape.templates);
  EXPECT_EQ(found.typed_orders, 1);
}

}  // namespace
