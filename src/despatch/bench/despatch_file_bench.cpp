// The ASCII despatch file at scale: "op:despatch_confirm A,,FILE" run as the
// real suite program on a company of 1,000 orders of 2 stock lines each,
// every line despatched in full, timed per line beside the order load of as
// many lines ("op:opogen O" on 1,000 templates of 2 lines) timed in the same
// repetition; with the ratio and the SQLite statements per line of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 2;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr double kQuantity = 5;

std::string order_number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", n);
  return text;
}

// The orders in status 6 (despatch note sent), line 1 of product P1 and line
// 2 of P2, each ordered and allocated 5; stock enough for all of them.
std::string despatch_rows() {
  const double needed = kOrders * kQuantity;
  char text[400];
  std::string rows = "system OPALLOCSER \"IN\"\nsystem WORKDD \"work\"\n"
                     "table slcust.m\nrow\n  0 \"C1\"\n  20 \"Acme Ltd\"\ntable stock.m\n";
  for (const char* product : {"P1", "P2"}) {
    std::snprintf(text, sizeof text, "row\n  0 \"01\"\n  2 \"%s\"\n  602 \"N\"\n  618 %.1f\n  626 %.1f\n", product,
                  needed * 2, needed);
    rows += text;
  }
  std::string headers = "table ophead.m\n", lines = "table opdet.m\n";
  for (int n = 1; n <= kOrders; ++n) {
    const std::string order = order_number(n);
    std::snprintf(text, sizeof text, "row\n  0 \"%s\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n", order.c_str());
    headers += text;
    for (int line = 1; line <= kLinesPerOrder; ++line) {
      std::snprintf(text, sizeof text,
                    "row\n  0 \"%s%4d\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P%d\"\n  202 %.1f\n  210 %.1f\n"
                    "  234 10.0\n  507 %.1f\n  515 %.1f\n  539 10.0\n",
                    order.c_str(), line, line, kQuantity, kQuantity, kQuantity, kQuantity);
      lines += text;
    }
  }
  return rows + headers + lines;
}

std::string field(const char* name, const std::string& value) {
  char text[200];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value.c_str());
  return text;
}

// Every line of every order despatched in full.
std::string despatch_file() {
  std::string text;
  char line_number[8];
  for (int n = 1; n <= kOrders; ++n) {
    text += "HEADER\n" + field("order_number", order_number(n));
    for (int line = 1; line <= kLinesPerOrder; ++line) {
      std::snprintf(line_number, sizeof line_number, "%4d", line);
      text += "DETAIL\n" + field("order_line_no", line_number) + field("despatched_qty", "5");
    }
  }
  return text;
}

// The SQLite statements the run said it ran (CYCLOR_COUNT_STATEMENTS), or -1.
double statements_of(const std::string& output) {
  const std::string mark = "sqlite statements: ";
  const std::size_t at = output.rfind(mark);
  return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + mark.size(), nullptr);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each repetition times the order load and the despatch one after the other,
// so that their ratio compares times taken under the same load of the
// machine.
void BM_DespatchFile(benchmark::State& state) {
  fixture::RecurringCompanyShape shape;
  shape.templates = kOrders;
  shape.stock_lines = kLinesPerOrder - 1;
  const std::string load_text = fixture::recurring_company(shape);
  const std::string despatch_text =
      std::string(library_directories) + despatch_fixture::despatch_company_text(despatch_rows());
  const std::string file = despatch_file();
  const std::string environment =
      "CYCLOR_RESOURCES='" CYCLOR_SOURCE_DIR "/resources' CYCLOR_COUNT_STATEMENTS=1";
  for (auto _ : state) {
    fixture::TestCompany loaded(load_text, "despatch-bench-load");
    auto start = std::chrono::steady_clock::now();
    const fixture::ProgramRun load =
        fixture::run_program_from(CYCLOR_PROGRAM, loaded.path(), loaded.path(), "op:opogen O", "1\nFEB<F9>\n",
                                  "CYCLOR_NOW='2025-01-31 09:30:00' CYCLOR_COUNT_STATEMENTS=1");
    const double load_seconds = seconds_since(start);
    if (load.status != 0) state.SkipWithError(("op:opogen failed: " + load.output).c_str());

    fixture::TestCompany company(despatch_text, "despatch-bench");
    { std::ofstream(company.file("features")) << "DA0414\n"; }
    std::filesystem::create_directories(company.file("work"));
    const std::string path = company.file("despatch.txt");
    std::ofstream(path, std::ios::binary) << file;
    start = std::chrono::steady_clock::now();
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "op:despatch_confirm 'A,," + path + "'", "", environment);
    const double despatch_seconds = seconds_since(start);
    if (run.status != 0) state.SkipWithError(("op:despatch_confirm failed: " + run.output).c_str());

    state.SetIterationTime(despatch_seconds);
    state.counters["per_line_us"] = despatch_seconds / kLines * 1e6;
    state.counters["load_per_line_us"] = load_seconds / kLines * 1e6;
    state.counters["vs_load"] = despatch_seconds / load_seconds;
    state.counters["statements_per_line"] = statements_of(run.output) / kLines;
    state.counters["load_statements_per_line"] = statements_of(load.output) / kLines;
  }
}
BENCHMARK(BM_DespatchFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(false);

}  // namespace

BENCHMARK_MAIN();
