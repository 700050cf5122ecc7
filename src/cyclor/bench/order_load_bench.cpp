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
#include "tools/fixture.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr int kHeaderSize = 1059;
constexpr int kLineSize = 899;

// The demonstration company's settings, customers, stock, services, tax and
// currency, with its two standard orders replaced by the generated ones.
std::string company_fixture() {
  std::string text = fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/demo_company.fix");
  const auto cut = [&](const char* from, const char* to) {
    const std::size_t a = text.find(from);
    const std::size_t b = text.find(to, a);
    text.erase(a, b - a);
  };
  cut("table ophead.m", "table opdetpr.m");
  const auto replace = [&](const char* what, const char* with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, std::strlen(what), with);
  };
  replace("system OPRECCOMM \"YES\"", "system OPRECCOMM \"NO\"");
  replace("qty_in_stock 100.0", "qty_in_stock 1000000.0");

  std::string orders = "table ophead.m\n";
  std::string lines = "table opdet.m\n";
  char buffer[512];
  for (int n = 1; n <= kOrders; ++n) {
    const char* customer = n % 2 ? "CUST01" : "CUST02";
    std::snprintf(buffer, sizeof buffer,
                  "row\n  0 \"S%06d\"\n  12 \"ALPHA\"\n  22 \"%s\"\n  32 \"Customer\"\n  242 \"01/01/25\"\n"
                  "  252 \"31/01/25\"\n  282 \"PO-%06d\"\n  338 \"S\"\n  370 \"A01\"\n  478 \"1\"\n"
                  "  489 \"MONTH\"\n  545 \"Y\"\n",
                  n, customer, n);
    orders += buffer;
    for (int l = 1; l <= kLinesPerOrder; ++l) {
      const bool service = l == kLinesPerOrder;
      std::snprintf(buffer, sizeof buffer,
                    "row\n  0 \"S%06d   %4d\"\n  16 \"%s\"\n  18 \"%s\"\n  22 \"%s\"\n  66 \"EACH\"\n"
                    "  202 1.0\n  507 1.0\n  226 10.0\n  234 9.0\n  242 -10.0\n  266 6.0\n  441 \"*\"\n  467 1.0\n"
                    "  700 \"V20\"\n",
                    n, l, service ? "S" : "P", service ? "  " : "01", service ? "MAINT" : "WIDGET");
      lines += buffer;
    }
  }
  return text + "\n" + orders + lines;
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
  const std::string directory =
      (std::filesystem::temp_directory_path() / ("order_load_bench_" + std::to_string(::getpid()))).string();
  const std::string header(kHeaderSize, 'h'), line(kLineSize, 'l');
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  sqlite3* db = nullptr;
  sqlite3_open((directory + "/rows.db").c_str(), &db);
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
  std::filesystem::remove_all(directory);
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
