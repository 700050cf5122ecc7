// Whatever stops "op:opogen O" - a kill at any moment of generation or load,
// or a failure before the load's first order - the next run makes every due
// period's order exactly once, complete, with no number given twice and no
// row lock left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "src/cyclor/tests/program_runner.h"
#include "tools/kill_points.h"
#include "tools/recurring_runs.h"
#include "tools/stored_tables.h"

namespace {

namespace fs = std::filesystem;
using namespace recurring;

constexpr int kTemplates = 200;
std::string describe(const Findings& found) {
  std::string text = std::to_string(found.orders) + " orders";
  for (std::size_t i = 0; i < found.faults.size() && i < 5; ++i) text += "; " + found.faults[i];
  return text;
}

// Every template's periods so far have one complete order each; the orders
// made, for the next check.
int expect_whole(const fixture::TestCompany& company, const std::string& when, int templates = kTemplates) {
  SCOPED_TRACE(when);
  const Findings found = examine(company, lines_per_order());
  EXPECT_EQ(found.templates, templates);
  EXPECT_TRUE(found.faults.empty()) << describe(found);
  EXPECT_GE(series_value(company), found.last_number);
  EXPECT_EQ(rows_still_locked(company), 0);
  return found.orders;
}

// Kills a run when the moment comes: when its work file has grown to the
// given size (generation) or a while after its load report appeared (load).
struct Moment {
  std::uintmax_t work_bytes = 0;  // 0: a moment of the load
  double into_load = 0;           // fraction of the load's duration
};

void kill_at(const fixture::TestCompany& company, pid_t pid, const Moment& moment, std::chrono::milliseconds load) {
  const std::string work = company.file("opi" + std::to_string(pid) + ".s");
  const std::string report = company.file("spool/order_load-" + std::to_string(pid) + "-1.spl");
  using clock = std::chrono::steady_clock;
  const auto give_up = clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while (clock::now() < give_up) {
    if (moment.work_bytes > 0 && fs::exists(work, ec) && fs::file_size(work, ec) >= moment.work_bytes) break;
    if (moment.work_bytes == 0 && fs::exists(report, ec)) {
      std::this_thread::sleep_for(std::chrono::duration<double>(load) * moment.into_load);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  wait_for(pid);
}

TEST(CrashRecovery, EveryPeriodExactlyOnceWhereverARunIsKilled) {
  fixture::RecurringCompanyShape shape;
  shape.templates = kTemplates;
  fixture::TestCompany company(fixture::recurring_company(shape), "crash");

  // An undisturbed run first: the time its load takes, from its report's
  // start to its end, is what the moments of the load are spread over.
  const pid_t first = start_generate(company.path(), "first");
  const std::string first_report = company.file("spool/order_load-" + std::to_string(first) + "-1.spl");
  using clock = std::chrono::steady_clock;
  clock::time_point load_start{};
  int status = 0;
  while (waitpid(first, &status, WNOHANG) == 0) {
    if (load_start == clock::time_point{} && fs::exists(first_report)) load_start = clock::now();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output_of(company.path(), "first");
  const auto load = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - load_start);
  int orders = expect_whole(company, "undisturbed");
  EXPECT_EQ(orders, kTemplates);
  const std::uintmax_t work_size = static_cast<std::uintmax_t>(kTemplates) * lines_per_order() * 211;

  const std::vector<Moment> moments = {
      {1, 0},   {work_size / 3, 0}, {work_size * 9 / 10, 0}, {0, 0.0}, {0, 0.05}, {0, 0.15},
      {0, 0.3}, {0, 0.45},          {0, 0.6},                {0, 0.75}, {0, 0.9}, {0, 0.97},
  };
  for (std::size_t m = 0; m < moments.size(); ++m) {
    const std::string tag = "kill" + std::to_string(m);
    kill_at(company, start_generate(company.path(), tag), moments[m], load);
    ASSERT_EQ(generate(company.path(), tag + "-again"), 0) << output_of(company.path(), tag + "-again");
    // The rerun makes every template's next period, after what the killed
    // run had committed of its own.
    const int now = expect_whole(company, "after " + tag);
    EXPECT_GE(now - orders, kTemplates);
    orders = now;
  }
}

// A failure the load meets before its first order advances nothing: the run
// says what failed and ends with a non-zero status.
TEST(CrashRecovery, AFailureAtTheLoadsStartAdvancesNothing) {
  struct Case {
    const char* name;
    void (*spoil)(const fixture::TestCompany&, std::string& environment);
    const char* said;
  };
  const std::vector<Case> cases = {
      {"a table that cannot be opened",
       [](const fixture::TestCompany& c, std::string&) { EXPECT_TRUE(fixture::damage_table(c.file("st/stock.m"))); },
       "stock.m"},
      {"a spool folder that cannot be written",
       [](const fixture::TestCompany& c, std::string& env) {
         std::ofstream(c.file("not-a-folder")) << "a file\n";
         env = "CYCLOR_SPOOLDIR='" + c.file("not-a-folder") + "'";
       },
       "report"},
      {"no order-number series record",
       [](const fixture::TestCompany& c, std::string&) {
         const int sysdir = dbi_open(c.file("sysdir.m").c_str(), 1, 0, 0);
         char key[32] = "OPLASTORD";
         ASSERT_EQ(dbi_read(sysdir, 1, key, 1, 1, nullptr, 0), 0);
         ASSERT_EQ(dbi_erase(sysdir, 1), 0);
         dbi_close(sysdir, 0);
       },
       "OPLASTORD"},
  };
  fixture::RecurringCompanyShape shape;
  shape.templates = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::TestCompany company(fixture::recurring_company(shape), "load-start");
    std::string environment;
    c.spoil(company, environment);
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen O", generate_keys, environment + " CYCLOR_NOW='" + run_date + "'");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    const Findings found = examine(company, lines_per_order());
    EXPECT_EQ(found.orders, 0);
    EXPECT_TRUE(found.faults.empty()) << describe(found);  // every template still at its first period
  }
}

// A run killed at any of its last steps (the last orders' writes and
// commits among them) leaves each order whole or absent: the next run makes
// every period's order exactly once, with no row lock left behind.
TEST(CrashRecovery, AKillAmongTheLastOrdersCommitsLeavesEachWholeOrAbsent) {
  fixture::RecurringCompanyShape shape;
  shape.templates = 30;
  const std::string now = std::string(" CYCLOR_NOW='") + run_date + "'";
  long steps = 0;
  {
    fixture::TestCompany whole(fixture::recurring_company(shape), "last-commits-count");
    const std::string counted = whole.file("steps");
    ASSERT_EQ(run_cyclor(whole.path(), "op:opogen O", generate_keys, fixture::count_steps_into(counted) + now).status,
              0);
    steps = fixture::steps_counted(counted);
  }
  // The steps of about the last two orders.
  const long last_orders = 2 * steps / shape.templates;
  ASSERT_GT(last_orders, 8);
  for (const long step : fixture::spread_of_steps(steps - last_orders, steps, 8)) {
    SCOPED_TRACE("killed at step " + std::to_string(step) + " of " + std::to_string(steps));
    fixture::TestCompany company(fixture::recurring_company(shape), "last-commits-" + std::to_string(step));
    const ProgramRun killed = run_cyclor(company.path(), "op:opogen O", generate_keys, fixture::kill_at_step(step) + now);
    ASSERT_NE(killed.status, 0) << killed.output;
    const Findings left = examine(company, lines_per_order(shape));
    for (const std::string& fault : left.faults) {  // an order absent, never half made or made twice
      EXPECT_TRUE(fault.ends_with(": 0 orders") || fault.find(" orders for ") != std::string::npos) << fault;
    }
    ASSERT_EQ(generate(company.path(), "again"), 0) << output_of(company.path(), "again");
    // The run after makes each template's next period.
    EXPECT_EQ(expect_whole(company, "after the kill", shape.templates), left.orders + shape.templates);
  }
}

}  // namespace
