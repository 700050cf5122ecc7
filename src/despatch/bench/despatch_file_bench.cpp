// The ASCII despatch file at scale: "op:despatch_confirm A,,FILE" run as the
// real suite program on a company of 1,000 orders of 2 stock lines each,
// every line despatched in full, timed per line beside the order load of as
// many lines timed in the same repetition; with the ratio and the SQLite
// statements per line of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "src/despatch/bench/despatch_bench.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/fixture.h"
#include "tools/program_run.h"
#include "tools/test_company.h"

namespace {

using namespace despatch_bench;

std::string despatch_file_field(const char* name, const std::string& value) {
  char text[200];
  std::snprintf(text, sizeof text, "%-19s%s\n", name, value.c_str());
  return text;
}

// Every line of every order despatched in full.
std::string despatch_file() {
  std::string text;
  char line_number[8];
  for (int n = 1; n <= kOrders; ++n) {
    text += "HEADER\n" + despatch_file_field("order_number", order_number(n));
    for (int line = 1; line <= kLinesPerOrder; ++line) {
      std::snprintf(line_number, sizeof line_number, "%4d", line);
      text += "DETAIL\n" + despatch_file_field("order_line_no", line_number) +
              despatch_file_field("despatched_qty", "5");
    }
  }
  return text;
}

void BM_DespatchFile(benchmark::State& state) {
  OrderLoad load;
  const std::string despatch_text =
      std::string(library_directories) +
      despatch_fixture::despatch_company_text("system OPALLOCSER \"IN\"\nsystem WORKDD \"work\"\n" + order_rows());
  const std::string file = despatch_file();
  for (auto _ : state) {
    load.run(state);

    fixture::TestCompany company(despatch_text, "despatch-bench");
    { std::ofstream(company.file("features")) << "DA0414\n"; }
    std::filesystem::create_directories(company.file("work"));
    const std::string path = company.file("despatch.txt");
    std::ofstream(path, std::ios::binary) << file;
    if (!dictionary_filled(state, company.path())) break;
    const auto start = std::chrono::steady_clock::now();
    const fixture::ProgramRun run =
        fixture::run_suite(company.path(), "op:despatch_confirm 'A,," + path + "'", "", suite_environment());
    const double despatch_seconds = seconds_since(start);
    if (run.status != 0) state.SkipWithError(("op:despatch_confirm failed: " + run.output).c_str());
    load.count(state, despatch_seconds, run.output);
  }
}
BENCHMARK(BM_DespatchFile)->Apply(three_repetitions);

}  // namespace

BENCHMARK_MAIN();
