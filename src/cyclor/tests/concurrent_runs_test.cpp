// Several "op:opogen O" runs started together on one company, unattended:
// each finishes with status 0, and together they make every due period's
// order exactly once, complete - also on a company meeting its first runs
// without its dictionary tables.
#include <gtest/gtest.h>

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
  EXPECT_EQ(journals_left(company), 0);
}

TEST(ConcurrentRuns, TwoAndFourRunsTogetherMakeEachPeriodOnce) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 100;
  fixture::TestCompany company(fixture::recurring_company(shape), "together");
  int round = 0;
  for (int runs : {2, 4})
    for (int repeat = 0; repeat < 5; ++repeat) expect_round(company, runs, shape.templates, ++round);
}

TEST(ConcurrentRuns, TwoFirstRunsFillTheDictionaryTogether) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 20;
  fixture::TestCompany company(fixture::recurring_company(shape), "first-use");
  for (const char* table : {"dbtable.m", "dbcolumn.m", "dbkey.m", "dbjoin.m"})
    for (const char* suffix : {"", "-lock", "-wal", "-shm"}) fs::remove(company.file(std::string(table) + suffix));
  expect_round(company, 2, shape.templates, 1);
}

}  // namespace
