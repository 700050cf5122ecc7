// "op:opogen O" on a company kept on a PostgreSQL server, killed just before
// one of its changes of the server's rows (the kill shim) and run again, and
// four runs at once: every due period's order exactly once, complete, no
// number given twice and no row left locked.
#include <gtest/gtest.h>

#include "src/cyclor/tests/program_runner.h"
#include "tools/kill_points.h"
#include "tools/pg_cluster.h"
#include "tools/recurring_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

constexpr int kServerTemplates = 60;

// A generated company on the program's private server (null, the test
// skipped saying why, when there is none).
std::unique_ptr<fixture::TestCompany> server_company(const std::string& tag) {
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  const std::string server = cluster ? cluster->new_schema() : "";
  if (server.empty()) return nullptr;
  fixture::RecurringCompanyShape shape;
  shape.templates = kServerTemplates;
  return std::make_unique<fixture::TestCompany>(fixture::recurring_company(shape), tag, server);
}

// Every template's periods so far have one complete order each; the orders
// made, for the next check.
int expect_whole_on_server(const fixture::TestCompany& company, const std::string& when) {
  SCOPED_TRACE(when);
  fixture::InCompany inside(company);
  const Findings found = examine(company, lines_per_order());
  EXPECT_EQ(found.templates, kServerTemplates);
  EXPECT_TRUE(found.faults.empty()) << found.orders << " orders; "
                                    << (found.faults.empty() ? "" : found.faults[0]);
  EXPECT_GE(series_value(company), found.last_number);
  EXPECT_EQ(rows_still_locked(company), 0);
  return found.orders;
}

TEST(RunsOnServer, EveryPeriodExactlyOnceWhereverARunIsKilled) {
  const auto company = server_company("crash-server");
  if (!company) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const std::string now = std::string(" CYCLOR_NOW='") + run_date + "'";
  // The first run fills the dictionary; the second, undisturbed too, counts
  // its changes of the server's rows and commits.
  ASSERT_EQ(generate(company->path(), "first"), 0) << output_of(company->path(), "first");
  const std::string counted = company->file("steps.txt");
  const ProgramRun whole =
      run_cyclor(company->path(), "op:opogen O", generate_keys, fixture::count_steps_into(counted) + now);
  ASSERT_EQ(whole.status, 0) << whole.output;
  const long steps = fixture::steps_counted(counted);
  ASSERT_GT(steps, 3 * kServerTemplates);
  int orders = expect_whole_on_server(*company, "undisturbed");
  EXPECT_EQ(orders, 2 * kServerTemplates);
  // Killed just before its first change, inside the first orders, the
  // middle and the last: the next run makes every template's next period
  // after what the killed run committed.
  for (const long step : fixture::spread_of_steps(1, steps, 8)) {
    const std::string tag = "kill at " + std::to_string(step);
    const ProgramRun killed =
        run_cyclor(company->path(), "op:opogen O", generate_keys, fixture::kill_at_step(step) + now);
    EXPECT_NE(killed.status, 0) << tag;
    const ProgramRun again = run_cyclor(company->path(), "op:opogen O", generate_keys, now);
    ASSERT_EQ(again.status, 0) << tag << again.output;
    const int made = expect_whole_on_server(*company, "after the " + tag);
    EXPECT_GE(made - orders, kServerTemplates) << tag;
    orders = made;
  }
}

TEST(RunsOnServer, FourRunsTogetherMakeEachPeriodOnce) {
  const auto company = server_company("together-server");
  if (!company) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    char end_date[16];
    std::snprintf(end_date, sizeof end_date, "01/%02d/25", round);
    std::vector<pid_t> pids;
    for (int r = 0; r < 4; ++r)
      pids.push_back(start_generate(company->path(), std::to_string(round) + "-" + std::to_string(r), end_date));
    for (int r = 0; r < 4; ++r)
      EXPECT_EQ(wait_for(pids[r]), 0) << output_of(company->path(), std::to_string(round) + "-" + std::to_string(r));
    EXPECT_EQ(expect_whole_on_server(*company, "after the runs"), kServerTemplates * round);
  }
}

}  // namespace
