// The order load at scale: "op:opogen O" run as the real program on a company
// of 2,000 standard orders of 5 lines each (generation and load), timed per
// order line, beside two floors of the same rows in bare SQLite timed in the
// same repetition: each insert committed on its own, and each order's rows in
// one transaction; with the ratios and the SQLite statements per line.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "src/cyclor/tests/program_runner.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr int kHeaderSize = sizeof(ophead_rec);
constexpr int kLineSize = sizeof(opdet_rec);

// The demonstration company with its two standard orders replaced by the
// generated ones: 4 stock lines of one product and 1 service line each.
std::string company_fixture() {
  fixture::RecurringCompanyShape shape;
  shape.templates = kOrders;
  shape.stock_lines = kLinesPerOrder - 1;
  return fixture::recurring_company(shape);
}

// The SQLite statements the run said it ran (CYCLOR_COUNT_STATEMENTS), or -1.
double statements_of(const std::string& output) {
  const std::string mark = "sqlite statements: ";
  const std::size_t at = output.rfind(mark);
  return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + mark.size(), nullptr);
}

// The same rows (a header per order, its lines) inserted into a keyed SQLite
// table in WAL mode with the table layer's synchronous setting, as the table
// layer stores them: each insert committed on its own, or each order's rows
// in one transaction. Seconds.
double bare_sqlite_insert(bool transaction_per_order) {
  const fixture::TempDir directory("order_load_bench");
  const std::string header(kHeaderSize, 'h'), line(kLineSize, 'l');
  sqlite3* db = nullptr;
  sqlite3_open(directory.file("rows.db").c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE rows(k BLOB, r BLOB); CREATE INDEX rows_k ON rows(k);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rows(k, r) VALUES(?, ?)", -1, &insert, nullptr);
  const auto start = std::chrono::steady_clock::now();
  char key[16];
  for (int n = 1; n <= kOrders; ++n) {
    if (transaction_per_order) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int l = 0; l <= kLinesPerOrder; ++l) {
      std::snprintf(key, sizeof key, "%06d    %4d", n, l);
      const std::string& row = l == 0 ? header : line;
      sqlite3_bind_blob(insert, 1, key, 14, SQLITE_STATIC);
      sqlite3_bind_blob(insert, 2, row.data(), static_cast<int>(row.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    if (transaction_per_order) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  const auto end = std::chrono::steady_clock::now();
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return std::chrono::duration<double>(end - start).count();
}

// Each repetition times the two floors and the run one after the other, so
// that each ratio compares times taken under the same load of the machine;
// the medians of three repetitions are printed.
void BM_OrderLoad(benchmark::State& state) {
  const std::string text = company_fixture();
  for (auto _ : state) {
    const double autocommitted = bare_sqlite_insert(false);
    fixture::TestCompany company(text, "order-load-bench");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "1\nFEB<F9>\n",
                                      "CYCLOR_NOW='2025-01-31 09:30:00' CYCLOR_COUNT_STATEMENTS=1");
    const auto end = std::chrono::steady_clock::now();
    const double per_order = bare_sqlite_insert(true);
    if (run.status != 0) state.SkipWithError(("op:opogen failed: " + run.output).c_str());
    const double load = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(load);
    state.counters["floor_us"] = autocommitted / kLines * 1e6;
    state.counters["order_tx_floor_us"] = per_order / kLines * 1e6;
    state.counters["vs_autocommitted"] = load / autocommitted;
    state.counters["vs_order_tx"] = load / per_order;
    state.counters["statements_per_line"] = statements_of(run.output) / kLines;
  }
  state.counters["per_line_us"] = benchmark::Counter(kLines / 1e6, benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
