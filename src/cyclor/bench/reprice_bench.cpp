// Repricing at scale: "op:recreprice" run as the real program on a company of
// 5,000 standard orders of 5 lines each (25,000 lines), timed per line
// rewritten, beside a floor timed in the same repetition: the same number of
// rows of the line's size, each read by its key and rewritten in a commit of
// its own by bare SQLite; with the ratio and the SQLite statements per line.
// The company's data dictionary is filled before the clock starts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/recurring_company.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 5000;
constexpr int kLinesPerOrder = 5;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr int kLineSize = sizeof(opdet_rec);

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

double statements_of(const std::string& output) {
  const std::string mark = "sqlite statements: ";
  const std::size_t at = output.rfind(mark);
  return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + mark.size(), nullptr);
}

// The rows in a keyed SQLite table in WAL mode with the table layer's
// synchronous setting (filled untimed), then each read by its key and
// rewritten, every rewrite committed on its own. Seconds of the rewrites.
double bare_sqlite_rewrites(int rows) {
  const fixture::TempDir directory("reprice_bench");
  const std::string line(kLineSize, 'l'), changed(kLineSize, 'c');
  sqlite3* db = nullptr;
  sqlite3_open(directory.file("rows.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE rows(k BLOB, r BLOB); CREATE INDEX rows_k ON rows(k);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rows(k, r) VALUES(?, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "SELECT rowid, r FROM rows WHERE k = ?", -1, &select, nullptr);
  sqlite3_prepare_v2(db, "UPDATE rows SET r = ? WHERE rowid = ?", -1, &update, nullptr);
  char key[32];
  auto key_of = [&key](int n) {
    std::snprintf(key, sizeof key, "%06d    %4d", n / kLinesPerOrder + 1, n % kLinesPerOrder + 1);
  };
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int n = 0; n < rows; ++n) {
    key_of(n);
    sqlite3_bind_blob(insert, 1, key, 14, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, line.data(), kLineSize, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < rows; ++n) {
    key_of(n);
    sqlite3_bind_blob(select, 1, key, 14, SQLITE_STATIC);
    if (sqlite3_step(select) == SQLITE_ROW) {
      sqlite3_bind_blob(update, 1, changed.data(), kLineSize, SQLITE_STATIC);
      sqlite3_bind_int64(update, 2, sqlite3_column_int64(select, 0));
      sqlite3_reset(select);
      sqlite3_step(update);
      sqlite3_reset(update);
    }
    sqlite3_reset(select);
  }
  const auto end = std::chrono::steady_clock::now();
  sqlite3_finalize(insert);
  sqlite3_finalize(select);
  sqlite3_finalize(update);
  sqlite3_close(db);
  return std::chrono::duration<double>(end - start).count();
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
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_cyclor(company.path(), "op:recreprice", "<F9>\n", "CYCLOR_COUNT_STATEMENTS=1");
    const auto end = std::chrono::steady_clock::now();
    const int updated = updated_count(run.capture);
    if (run.status != 0 || updated <= 0) {
      state.SkipWithError(("op:recreprice failed: " + run.output).c_str());
      break;
    }
    const double floor = bare_sqlite_rewrites(updated);
    const double reprice = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(reprice);
    state.counters["lines_updated"] = updated;
    state.counters["per_line_us"] = reprice / updated * 1e6;
    state.counters["floor_us"] = floor / updated * 1e6;
    state.counters["vs_floor"] = reprice / floor;
    state.counters["statements_per_line"] = statements_of(run.output) / kLines;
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
