// Despatch by pick list at scale: "op:op_pick_by_list" run as the real suite
// program on a company of 1,000 orders of 2 stock lines each, all on one
// picking list and picked in full (F8), timed per line beside the order load
// of as many lines timed in the same repetition; with the ratio and the
// SQLite statements per line of each. The picking list (its pick rows and
// the lines' allocation rows) is part of the company made before the clock
// starts, as the pick-by-list tests make theirs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/despatch/bench/despatch_bench.h"
#include "src/despatch/tests/pick_by_list_company.h"
#include "src/stock/rows/stock_key.h"
#include "tools/program_run.h"

namespace {

using namespace despatch_bench;

// Each line allocated its 5 from the product's queue row, and picked 5 on
// the list.
std::string pick_list_rows() {
  const double needed = kOrders * kQuantity;
  char text[200];
  std::string allocations = "table stalloc.m\n", queue = "table stque.m\n", picks = "table oppick.m\n";
  for (int line = 1; line <= kLinesPerOrder; ++line) {
    const std::string product = "P" + std::to_string(line);
    for (int n = 1; n <= kOrders; ++n) {
      const std::string key = line_key(n, line);
      std::snprintf(text, sizeof text, "row\n  0 \"%s\"\n  44 %.1f\n",
                    stock_allocation_key("01", product.c_str(), "000001", ("S" + key).c_str()).c_str(), kQuantity);
      allocations += text;
      char sequence[8];
      std::snprintf(sequence, sizeof sequence, "%04d", n - 1);
      picks += pick_by_list_fixture::pick_row(key.c_str(), sequence, kQuantity, 0, "", product.c_str());
    }
    const std::string queue_key = stock_queue_key("01", product.c_str(), "000001");
    std::snprintf(text, sizeof text, "row\n  0 \"%s\"\n  30 \"%s\"\n  180 %.1f\n  188 %.1f\n", queue_key.c_str(),
                  product.c_str(), needed * 2, needed);
    queue += text;
  }
  return allocations + queue + picks;
}

// The orders the run summary counts despatched, or -1.
int pick_by_list_despatched(const std::string& capture) {
  const std::string label = "Orders despatched";
  const std::size_t at = capture.rfind(label);
  return at == std::string::npos ? -1 : std::atoi(capture.c_str() + at + label.size());
}

void BM_PickByList(benchmark::State& state) {
  OrderLoad load;
  const std::string rows = "system WORKDD \"work/\"\nsystem OPPARTREL \"NO\"\n" +
                           order_rows(std::string("  436 \"") + pick_by_list_fixture::pick_list_number + "\"\n") +
                           pick_list_rows();
  // The list with F8 (every order fully picked), F9 on the list and on the
  // run summary.
  const std::string keys = std::string(pick_by_list_fixture::pick_list_number) + "<F8>\n<F9>\n<F9>\n";
  for (auto _ : state) {
    load.run(state);

    const pick_by_list_fixture::PickByListCompany company(rows, "pick-by-list-bench");
    if (!dictionary_filled(state, company.path())) break;
    const auto start = std::chrono::steady_clock::now();
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:op_pick_by_list", keys, suite_environment());
    const double despatch_seconds = seconds_since(start);
    if (run.status != 0 || pick_by_list_despatched(run.capture) != kOrders)
      state.SkipWithError(("op:op_pick_by_list failed: " + run.output + run.capture).c_str());
    load.count(state, despatch_seconds, run.output);
  }
}
BENCHMARK(BM_PickByList)->Apply(three_repetitions);

}  // namespace

BENCHMARK_MAIN();
