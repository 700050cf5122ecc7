// "op:opogen O" on a company kept on a PostgreSQL server, killed at moments
// of its generation and load and run again, and four runs at once: every due
// period's order exactly once, complete, no number given twice and no row
// left locked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/cyclor/tests/program_runner.h"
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

// Kills a run once its load report has appeared and the given time passed
// (or, with a negative delay, once its work file exists: during generation).
void kill_run_at(const fixture::TestCompany& company, pid_t pid, std::chrono::milliseconds after_report) {
  const std::string work = company.file("opi" + std::to_string(pid) + ".s");
  const std::string report = company.file("spool/order_load-" + std::to_string(pid) + "-1.spl");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < give_up) {
    if (after_report.count() < 0 && fs::exists(work, ec)) break;
    if (after_report.count() >= 0 && fs::exists(report, ec)) {
      std::this_thread::sleep_for(after_report);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  wait_for(pid);
}

TEST(RunsOnServer, EveryPeriodExactlyOnceWhereverARunIsKilled) {
  const auto company = server_company("crash-server");
  if (!company) GTEST_SKIP() << "no PostgreSQL server for the tests: " << fixture::PgCluster::unavailable();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(generate(company->path(), "first"), 0) << output_of(company->path(), "first");
  const auto run = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  int orders = expect_whole_on_server(*company, "undisturbed");
  EXPECT_EQ(orders, kServerTemplates);
  // From the generation to the load's end, spread over the run's length.
  const std::vector<std::chrono::milliseconds> moments = {
      std::chrono::milliseconds(-1), std::chrono::milliseconds(0), run / 20, run / 8, run / 4, run / 2};
  for (std::size_t m = 0; m < moments.size(); ++m) {
    const std::string tag = "kill" + std::to_string(m);
    kill_run_at(*company, start_generate(company->path(), tag), moments[m]);
    ASSERT_EQ(generate(company->path(), tag + "-again"), 0) << output_of(company->path(), tag + "-again");
    const int now = expect_whole_on_server(*company, "after " + tag);
    EXPECT_GE(now - orders, kServerTemplates);
    orders = now;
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
