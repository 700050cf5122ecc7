// The order load at scale: "op:opogen O" run as the real program on a company
// of 2,000 standard orders of 5 lines each (generation and load), timed per
// order line, beside its floors timed in the same repetition, each on a copy
// of the company database as the run found it (the same file, schema,
// indexes and pages, WAL and synchronous FULL as the program keeps them):
// the headers and lines the run wrote inserted again by bare SQLite, each
// insert committed on its own, and each order's in one transaction; and the
// order's whole document (every row the run inserted, rewrote or erased, in
// one transaction an order: floor_document). Wall and CPU ratios,
// min/median/max of three repetitions, and SQLite statements a line. Then
// the same load by one run, and shared by 4 and by 8 runs started together
// on one company.
// The company's data dictionary is filled before the clock starts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/cyclor/bench/company_changes.h"
#include "src/cyclor/bench/run_costs.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/recurring_runs.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"

namespace {

using namespace company_changes;
using namespace run_costs;

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;
constexpr int kLines = kOrders * kLinesPerOrder;

// The demonstration company with its two standard orders replaced by the
// generated ones: 4 stock lines of one product and 1 service line each.
std::string company_fixture() {
  fixture::RecurringCompanyShape shape;
  shape.templates = kOrders;
  shape.stock_lines = kLinesPerOrder - 1;
  return fixture::recurring_company(shape);
}

// The headers and lines the run wrote inserted again into a copy of the
// database as the run found it: each insert committed on its own, or each
// order's rows in one transaction (as the load commits an order).
Cost floor_insert(const TableChanges& headers, const TableChanges& lines, const std::string& found,
                  bool transaction_per_order) {
  const fixture::TempDir directory("order_load_floor");
  copy_database(found, directory.file("company.db"));
  Connection db(directory.file("company.db"));
  TableWriter header_writer(db, headers), line_writer(db, lines);
  return timed(RUSAGE_SELF, [&] {
    for (std::size_t order = 0; order < kOrders; ++order) {
      if (transaction_per_order) db.run("BEGIN IMMEDIATE");
      for (auto [i, end] = share(headers.inserted.size(), order, kOrders); i < end; ++i)
        header_writer.insert(headers.inserted[i]);
      for (auto [i, end] = share(lines.inserted.size(), order, kOrders); i < end; ++i)
        line_writer.insert(lines.inserted[i]);
      if (transaction_per_order) db.run("COMMIT");
    }
  });
}

// The order's whole document as the load writes it, in one transaction an
// order: every table's rows the run inserted, rewrote or erased, shared out
// among the orders (make_document): the header and lines, the standard
// order advanced, the series record's number, the stock row, the customer's
// balance, the history rows. On a copy of the database as the run found it,
// with the synchronous setting given.
Cost floor_document(const RunChanges& run, const std::string& found, const char* synchronous = "FULL") {
  const fixture::TempDir directory("order_load_document_floor");
  copy_database(found, directory.file("company.db"));
  Connection db(directory.file("company.db"), synchronous);
  std::vector<TableWriter> writers;
  for (const TableChanges& table : run.tables) writers.emplace_back(db, table);
  return timed(RUSAGE_SELF, [&] {
    for (std::size_t order = 0; order < kOrders; ++order) {
      db.run("BEGIN IMMEDIATE");
      for (std::size_t t = 0; t < run.tables.size(); ++t) make_document(writers[t], run.tables[t], order, kOrders);
      db.run("COMMIT");
    }
  });
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One timed run a repetition, three repetitions: their median, minimum and
// maximum.
void one_timed_run_three_repetitions(benchmark::internal::Benchmark* bench) {
  bench->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", minimum)
      ->ComputeStatistics("max", maximum)
      ->ReportAggregatesOnly(true);
}

// The changes of every table of the run, a document's share: rows a
// document writes.
double rows_per_order(const RunChanges& run) {
  double rows = 0;
  for (const TableChanges& t : run.tables) {
    rows += double(t.inserted.size() + t.erased.size()) / kOrders;
    rows += t.after.size() >= kOrders ? double(t.after.size()) / kOrders : double(t.after.size());
  }
  return rows;
}

// Each repetition times the run, then the floors on the rows it wrote, one
// after the other, so that each ratio compares times taken under the same
// load of the machine.
void BM_OrderLoad(benchmark::State& state) {
  const std::string text = company_fixture();
  for (auto _ : state) {
    fixture::TestCompany company(text, "order-load-bench");
    if (const ProgramRun described = fixture::fill_data_dictionary(company.path()); described.status != 0) {
      state.SkipWithError(("the data dictionary was not filled: " + described.output).c_str());
      break;
    }
    const fixture::TempDir kept("order_load_found");
    const std::string found = kept.file("company.db");
    copy_database(company.file("company.db"), found);
    ProgramRun run;
    const Cost load = timed(RUSAGE_CHILDREN, [&] {
      run = run_cyclor(company.path(), "op:opogen O", recurring::generate_keys,
                       std::string("CYCLOR_NOW='") + recurring::run_date + "' CYCLOR_COUNT_STATEMENTS=1");
    });
    if (run.status != 0) {
      state.SkipWithError(("op:opogen failed: " + run.output).c_str());
      break;
    }
    const RunChanges changes = changes_of_run(found, company.file("company.db"));
    const TableChanges* headers = changes.table("op/ophead.m");
    const TableChanges* lines = changes.table("op/opdet.m");
    if (!headers || !lines || headers->inserted.size() != kOrders || lines->inserted.size() != kLines ||
        headers->after.size() != kOrders) {
      state.SkipWithError("the load did not write every order, or did not advance every standard order");
      break;
    }
    const Cost autocommitted = floor_insert(*headers, *lines, found, false);
    const Cost per_order = floor_insert(*headers, *lines, found, true);
    const Cost document = floor_document(changes, found);
    const Cost document_normal = floor_document(changes, found, "NORMAL");
    state.SetIterationTime(load.wall);
    state.counters["floor_us"] = autocommitted.wall / kLines * 1e6;
    state.counters["order_tx_floor_us"] = per_order.wall / kLines * 1e6;
    state.counters["vs_autocommitted"] = load.wall / autocommitted.wall;
    state.counters["vs_order_tx"] = load.wall / per_order.wall;
    state.counters["cpu_vs_order_tx"] = load.cpu / per_order.cpu;
    state.counters["cpu_per_line_us"] = load.cpu / kLines * 1e6;
    state.counters["order_tx_floor_cpu_us"] = per_order.cpu / kLines * 1e6;
    state.counters["statements_per_line"] = statements_of(run.output) / kLines;
    state.counters["document_floor_us"] = document.wall / kLines * 1e6;
    state.counters["document_floor_cpu_us"] = document.cpu / kLines * 1e6;
    state.counters["vs_document"] = load.wall / document.wall;
    state.counters["cpu_vs_document"] = load.cpu / document.cpu;
    state.counters["document_full_vs_normal"] = document.wall / document_normal.wall;
    state.counters["rows_per_order"] = rows_per_order(changes);
    state.counters["tables_per_order"] = static_cast<double>(changes.tables.size());
  }
  state.counters["per_line_us"] =
      benchmark::Counter(kLines / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderLoad)->Apply(one_timed_run_three_repetitions);

// The load of one company shared by runs started together (each order made
// once, by whichever run takes its template): its wall seconds and the CPU
// seconds of all its runs; none (0) when a run failed or the lines are not
// those of every order once.
Cost load_together(const std::string& text, int runs) {
  fixture::TestCompany company(text, "order-load-together");
  if (fixture::fill_data_dictionary(company.path()).status != 0) return {};
  const std::size_t lines_before = fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size();
  dbi_close(-1, 0);
  int failed = 0;
  const Cost load = timed(RUSAGE_CHILDREN, [&] {
    std::vector<pid_t> pids;
    for (int r = 0; r < runs; ++r) pids.push_back(recurring::start_generate(company.path(), std::to_string(r)));
    for (const pid_t pid : pids) failed += recurring::wait_for(pid) != 0;
  });
  const std::size_t lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size() - lines_before;
  dbi_close(-1, 0);
  return failed || lines != kLines ? Cost{} : load;
}

// The same load by one run, by 4 started together and by 8, one after the
// other in each repetition: the throughput of 4 and of 8 against one's
// (lines a second, higher is better) compares times taken under the same
// load of the machine; and the CPU of all the runs against one's.
void BM_OrderLoadTogether(benchmark::State& state) {
  const std::string text = company_fixture();
  for (auto _ : state) {
    const Cost one = load_together(text, 1), four = load_together(text, 4), eight = load_together(text, 8);
    if (one.wall == 0 || four.wall == 0 || eight.wall == 0) {
      state.SkipWithError("a run failed or the lines are not those of every order once");
      break;
    }
    state.SetIterationTime(one.wall);
    state.counters["one_lines_per_s"] = kLines / one.wall;
    state.counters["four_lines_per_s"] = kLines / four.wall;
    state.counters["eight_lines_per_s"] = kLines / eight.wall;
    state.counters["four_vs_one"] = one.wall / four.wall;
    state.counters["eight_vs_one"] = one.wall / eight.wall;
    state.counters["four_cpu_vs_one"] = four.cpu / one.cpu;
    state.counters["eight_cpu_vs_one"] = eight.cpu / one.cpu;
  }
}
BENCHMARK(BM_OrderLoadTogether)->Apply(one_timed_run_three_repetitions);

}  // namespace

BENCHMARK_MAIN();
