// Repricing at scale: "op:recreprice" run as the real program on a company of
// 5,000 standard orders of 5 lines each (25,000 lines), timed per line
// rewritten, beside a floor timed in the same repetition: the rows the run
// rewrote, each read by its key and rewritten in a commit of its own by bare
// SQLite, on a copy of the company database as the run found it (WAL,
// synchronous FULL, as the program keeps it); with the ratio and the SQLite
// statements per line.
// The company's data dictionary is filled before the clock starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/cyclor/bench/company_changes.h"
#include "src/cyclor/bench/run_costs.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/recurring_company.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 5000;
constexpr int kLinesPerOrder = 5;
constexpr int kLines = kOrders * kLinesPerOrder;

// The template lines carry a list price of 11 and their products sell at 10
// or 12: every line takes a new price.
std::string company_fixture() {
  fixture::RecurringCompanyShape shape;
  shape.templates = kOrders;
  shape.stock_lines = kLinesPerOrder - 1;
  return fixture::recurring_company(shape);
}

// The "Lines updated" count of the run's last screen, or -1.
int updated_count(const std::string& capture) {
  const std::size_t end = capture.rfind("--- end of run ---");
  const std::size_t label = end == std::string::npos ? end : capture.find("  Lines updated", end);
  return label == std::string::npos ? -1 : std::atoi(capture.substr(label + 23, 6).c_str());
}

// The rows the run rewrote, each read by its first key and rewritten as
// the run left it, in a transaction of its own, by bare SQLite on a copy of
// the database as the run found it. What the rewrites cost, and how many.
std::pair<run_costs::Cost, std::size_t> bare_sqlite_rewrites(const std::string& found, const std::string& after) {
  using namespace company_changes;
  const RunChanges changes = changes_of_run(found, after);
  const fixture::TempDir directory("reprice_bench");
  copy_database(found, directory.file("company.db"));
  Connection db(directory.file("company.db"));
  struct Rewrites {
    const TableChanges* table;
    sqlite3_stmt* read;
    TableWriter writer;
  };
  std::vector<Rewrites> tables;
  std::size_t rows = 0;
  for (const TableChanges& table : changes.tables) {
    tables.push_back({&table, db.prepare("SELECT seq, record FROM " + table.rows + " WHERE k1 = ?1"),
                      TableWriter(db, table)});
    rows += table.after.size();
  }
  const run_costs::Cost cost = run_costs::timed(RUSAGE_SELF, [&] {
    for (Rewrites& t : tables) {
      for (std::size_t n = 0; n < t.table->after.size(); ++n) {
        const Row& row = t.table->after[n];
        db.run("BEGIN IMMEDIATE");
        sqlite3_bind_blob(t.read, 1, row.columns[1].data(), static_cast<int>(row.columns[1].size()), SQLITE_STATIC);
        if (sqlite3_step(t.read) != SQLITE_ROW) fail("a rewritten row not found by its key", db.db());
        sqlite3_reset(t.read);
        t.writer.rewrite(row, t.table->keys_changed[n]);
        db.run("COMMIT");
      }
    }
  });
  return {cost, rows};
}

// Each repetition times the run and then the floor of as many rewrites as
// the run made, so that the ratio compares times taken under the same load
// of the machine.
void BM_Reprice(benchmark::State& state) {
  const std::string text = company_fixture();
  for (auto _ : state) {
    fixture::TestCompany company(text, "reprice-bench");
    if (const ProgramRun described = fixture::fill_data_dictionary(company.path()); described.status != 0) {
      state.SkipWithError(("the data dictionary was not filled: " + described.output).c_str());
      break;
    }
    const fixture::TempDir kept("reprice_found");
    company_changes::copy_database(company.file("company.db"), kept.file("company.db"));
    ProgramRun run;
    const run_costs::Cost reprice = run_costs::timed(
        RUSAGE_CHILDREN, [&] { run = run_cyclor(company.path(), "op:recreprice", "<F9>\n", "CYCLOR_COUNT_STATEMENTS=1"); });
    const int updated = updated_count(run.capture);
    if (run.status != 0 || updated <= 0) {
      state.SkipWithError(("op:recreprice failed: " + run.output).c_str());
      break;
    }
    const auto [floor, rows_rewritten] = bare_sqlite_rewrites(kept.file("company.db"), company.file("company.db"));
    state.SetIterationTime(reprice.wall);
    state.counters["lines_updated"] = updated;
    state.counters["rows_rewritten"] = static_cast<double>(rows_rewritten);
    state.counters["per_line_us"] = reprice.wall / updated * 1e6;
    state.counters["floor_us"] = floor.wall / updated * 1e6;
    state.counters["vs_floor"] = reprice.wall / floor.wall;
    state.counters["cpu_vs_floor"] = reprice.cpu / floor.cpu;
    state.counters["statements_per_line"] = run_costs::statements_of(run.output) / kLines;
  }
}
BENCHMARK(BM_Reprice)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
