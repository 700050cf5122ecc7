// What the despatch benchmarks share: 1,000 orders of 2 stock lines, status 6
// (despatch note sent), each line ordered and allocated 5, and the order load
// of as many lines ("op:opogen O" on 1,000 templates of 2 lines) that every
// repetition times beside the despatch run, so that their ratio compares
// times taken under the same load of the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/cyclor/bench/run_costs.h"
#include "tools/program_run.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace despatch_bench {

constexpr int kOrders = 1000;
constexpr int kLinesPerOrder = 2;
constexpr int kLines = kOrders * kLinesPerOrder;
constexpr double kQuantity = 5;

inline std::string order_number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", n);
  return text;
}

// The order line's key: order number and line number.
inline std::string line_key(int order, int line) {
  char text[8];
  std::snprintf(text, sizeof text, "%4d", line);
  return order_number(order) + text;
}

// The customer, the stock rows of P1 and P2 (enough for every order, all of
// it allocated to them) and the orders: line 1 of P1, line 2 of P2. Each
// header carries `header_fields` (fixture lines of its own fields).
inline std::string order_rows(const std::string& header_fields = "") {
  const double needed = kOrders * kQuantity;
  char text[400];
  std::string rows = "table slcust.m\nrow\n  0 \"C1\"\n  20 \"Acme Ltd\"\ntable stock.m\n";
  for (const char* product : {"P1", "P2"}) {
    std::snprintf(text, sizeof text, "row\n  0 \"01\"\n  2 \"%s\"\n  602 \"N\"\n  618 %.1f\n  626 %.1f\n", product,
                  needed * 2, needed);
    rows += text;
  }
  std::string headers = "table ophead.m\n", lines = "table opdet.m\n";
  for (int n = 1; n <= kOrders; ++n) {
    headers += "row\n  0 \"" + order_number(n) + "\"\n  22 \"C1\"\n  338 \"6\"\n  747 \"N\"\n" + header_fields;
    for (int line = 1; line <= kLinesPerOrder; ++line) {
      std::snprintf(text, sizeof text,
                    "row\n  0 \"%s\"\n  16 \"P\"\n  18 \"01\"\n  22 \"P%d\"\n  202 %.1f\n  210 %.1f\n"
                    "  234 10.0\n  507 %.1f\n  515 %.1f\n  539 10.0\n",
                    line_key(n, line).c_str(), line, kQuantity, kQuantity, kQuantity, kQuantity);
      lines += text;
    }
  }
  return rows + headers + lines;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The environment of a suite run: its resources and the statement count.
inline std::string suite_environment() {
  return "CYCLOR_RESOURCES='" CYCLOR_SOURCE_DIR "/resources' CYCLOR_COUNT_STATEMENTS=1";
}

// A company's data dictionary filled before the clock starts (its first run
// fills it once in the company's life); false, the repetition ended, when
// it could not be.
inline bool dictionary_filled(benchmark::State& state, const std::string& company) {
  const fixture::ProgramRun described = fixture::fill_data_dictionary(company);
  if (described.status != 0) state.SkipWithError(("the data dictionary was not filled: " + described.output).c_str());
  return described.status == 0;
}

// The order load of as many lines as the despatch runs, made once.
class OrderLoad {
 public:
  OrderLoad() {
    fixture::RecurringCompanyShape shape;
    shape.templates = kOrders;
    shape.stock_lines = kLinesPerOrder - 1;
    company_text_ = fixture::recurring_company(shape);
  }

  // The load run on a fresh company, timed; a failure ends the repetition.
  void run(benchmark::State& state) {
    fixture::TestCompany loaded(company_text_, "despatch-bench-load");
    if (!dictionary_filled(state, loaded.path())) return;
    const auto start = std::chrono::steady_clock::now();
    const fixture::ProgramRun load =
        fixture::run_program_from(CYCLOR_PROGRAM, loaded.path(), loaded.path(), "op:opogen O", "1\nFEB<F9>\n",
                                  "CYCLOR_NOW='2025-01-31 09:30:00' CYCLOR_COUNT_STATEMENTS=1");
    seconds_ = seconds_since(start);
    statements_ = run_costs::statements_of(load.output);
    if (load.status != 0) state.SkipWithError(("op:opogen failed: " + load.output).c_str());
  }

  // The despatch run's time and statements beside the load's, per line.
  void count(benchmark::State& state, double despatch_seconds, const std::string& despatch_output) const {
    state.SetIterationTime(despatch_seconds);
    state.counters["per_line_us"] = despatch_seconds / kLines * 1e6;
    state.counters["load_per_line_us"] = seconds_ / kLines * 1e6;
    state.counters["vs_load"] = despatch_seconds / seconds_;
    state.counters["statements_per_line"] = run_costs::statements_of(despatch_output) / kLines;
    state.counters["load_statements_per_line"] = statements_ / kLines;
  }

 private:
  std::string company_text_;
  double seconds_ = 0;
  double statements_ = 0;
};

// One timed run a repetition, three repetitions with min, median and max.
inline void three_repetitions(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(false);
}

}  // namespace despatch_bench
