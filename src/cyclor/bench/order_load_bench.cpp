// The order load at scale: "op:opogen O" run as the real program on a company
// of 2,000 standard orders of 5 lines each (generation and load), timed per
// order line, beside three floors timed in the same repetition: the headers and
// lines the run wrote, inserted again by bare SQLite into copies of the two
// table files as the run found them (the standard orders in them: the same
// schema, indexes, pages and record bytes), each insert committed on its
// own, and each order's rows in one transaction per file; and the order's
// whole document in the five files an order writes (floor_document). Wall
// and CPU ratios, min/median/max of three repetitions, and SQLite
// statements a line.
// The company's data dictionary is filled before the clock starts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/fixture.h"
#include "tools/recurring_company.h"
#include "tools/temp_dir.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 2000;
constexpr int kLinesPerOrder = 5;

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

double cpu_seconds(int who) {
  rusage use{};
  getrusage(who, &use);
  return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

void fail_setup(const char* what, sqlite3* db) {
  std::fprintf(stderr, "order load bench: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no connection");
  std::exit(1);
}

// The rows of a table file above a sequence number: each row's sequence
// number and its stored columns after it (the record and its key columns).
struct TableRows {
  int columns = 0;
  std::vector<std::int64_t> seqs;
  std::vector<std::vector<std::string>> rows;
};

std::int64_t last_seq(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT coalesce(max(seq), 0) FROM rows", -1, &st, nullptr) != SQLITE_OK ||
      sqlite3_step(st) != SQLITE_ROW)
    fail_setup(path.c_str(), db);
  const std::int64_t seq = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return seq;
}

TableRows rows_after(const std::string& path, std::int64_t after) {
  TableRows table;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT * FROM rows WHERE seq > ?1 ORDER BY seq", -1, &st, nullptr) != SQLITE_OK)
    fail_setup(path.c_str(), db);
  sqlite3_bind_int64(st, 1, after);
  table.columns = sqlite3_column_count(st) - 1;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    table.seqs.push_back(sqlite3_column_int64(st, 0));
    std::vector<std::string>& row = table.rows.emplace_back();
    for (int c = 1; c <= table.columns; ++c)
      row.emplace_back(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
  }
  if (rc != SQLITE_DONE) fail_setup(path.c_str(), db);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return table;
}

// The rows of a table file that a run rewrote: those of the copy made
// before it (at or below a sequence number) that stand otherwise after it,
// each as it stood before and after, and whether its key columns changed.
struct RewrittenRows {
  TableRows before, after;
  std::vector<bool> keys_changed;
  std::size_t size() const { return after.rows.size(); }
};

RewrittenRows rewritten_rows(const std::string& before, const std::string& after, std::int64_t up_to) {
  const TableRows was = rows_after(before, 0), is = rows_after(after, 0);
  std::map<std::int64_t, const std::vector<std::string>*> old;
  for (std::size_t n = 0; n < was.rows.size(); ++n) old[was.seqs[n]] = &was.rows[n];
  RewrittenRows changed;
  changed.before.columns = changed.after.columns = is.columns;
  for (std::size_t n = 0; n < is.rows.size() && is.seqs[n] <= up_to; ++n) {
    const auto found = old.find(is.seqs[n]);
    if (found == old.end() || *found->second == is.rows[n]) continue;
    const std::vector<std::string>& then = *found->second;
    changed.before.seqs.push_back(is.seqs[n]);
    changed.before.rows.push_back(then);
    changed.after.seqs.push_back(is.seqs[n]);
    changed.after.rows.push_back(is.rows[n]);
    changed.keys_changed.push_back(!std::equal(then.begin() + 1, then.end(), is.rows[n].begin() + 1));
  }
  return changed;
}

std::string trimmed(const char* text, std::size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What the load wrote: the new headers and lines, and each order's lines by
// header (in the order the load wrote them).
struct LoadedOrders {
  TableRows headers, lines;
  std::vector<std::vector<std::size_t>> lines_of;  // by header
};

LoadedOrders loaded_orders(const fixture::TestCompany& company, std::int64_t headers_after, std::int64_t lines_after) {
  LoadedOrders loaded{rows_after(company.file("op/ophead.m"), headers_after),
                      rows_after(company.file("op/opdet.m"), lines_after), {}};
  std::map<std::string, std::vector<std::size_t>> by_order;
  for (std::size_t n = 0; n < loaded.lines.rows.size(); ++n) {
    opdet_rec line{};
    std::memcpy(&line, loaded.lines.rows[n][0].data(), std::min(sizeof line, loaded.lines.rows[n][0].size()));
    by_order[trimmed(line.order_no, sizeof line.order_no)].push_back(n);
  }
  std::size_t grouped = 0;
  for (const auto& header_row : loaded.headers.rows) {
    ophead_rec header{};
    std::memcpy(&header, header_row[0].data(), std::min(sizeof header, header_row[0].size()));
    loaded.lines_of.push_back(by_order[trimmed(header.order_no, sizeof header.order_no)]);
    grouped += loaded.lines_of.back().size();
  }
  // A line of no header loaded would be left out of every floor.
  if (grouped != loaded.lines.rows.size()) fail_setup("a line the load wrote belongs to no header it wrote", nullptr);
  return loaded;
}

// A page-for-page copy of a table file as it stands (its log included).
void copy_table_file(const std::string& from, const std::string& to) {
  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail_setup(from.c_str(), source);
  if (sqlite3_open(to.c_str(), &copy) != SQLITE_OK) fail_setup(to.c_str(), copy);
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) fail_setup("copy", copy);
  if (sqlite3_backup_finish(backup) != SQLITE_OK) fail_setup("copy", copy);
  sqlite3_close(copy);
  sqlite3_close(source);
}

// A copy of a table file as the run found it, in WAL with the table layer's
// settings, and its prepared insert.
struct FloorFile {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;         // the record and every key column
  sqlite3_stmt* update_record = nullptr;  // the record alone, as the table layer writes a row whose keys stay

  FloorFile(const std::string& found, const std::string& path, const TableRows& table) {
    copy_table_file(found, path);
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) fail_setup(path.c_str(), db);
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr) != SQLITE_OK)
      fail_setup("settings", db);
    std::string columns = "record", values = "?1";
    for (int c = 1; c < table.columns; ++c) {
      columns += ", k" + std::to_string(c);
      values += ", ?" + std::to_string(c + 1);
    }
    if (sqlite3_prepare_v2(db, ("INSERT INTO rows(" + columns + ") VALUES (" + values + ")").c_str(), -1, &insert,
                           nullptr) != SQLITE_OK)
      fail_setup("insert", db);
    std::string assignments = "record = ?1";
    for (int c = 1; c < table.columns; ++c) assignments += ", k" + std::to_string(c) + " = ?" + std::to_string(c + 1);
    const std::string by_seq = " WHERE seq = ?" + std::to_string(table.columns + 1);
    if (sqlite3_prepare_v2(db, ("UPDATE rows SET " + assignments + by_seq).c_str(), -1, &update, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "UPDATE rows SET record = ?1 WHERE seq = ?2", -1, &update_record, nullptr) != SQLITE_OK)
      fail_setup("update", db);
  }
  ~FloorFile() {
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_finalize(update_record);
    sqlite3_close(db);
  }
  void rewrite(std::int64_t seq, const std::vector<std::string>& row, bool keys_changed) {
    sqlite3_stmt* st = keys_changed ? update : update_record;
    const std::size_t columns = keys_changed ? row.size() : 1;
    for (std::size_t c = 0; c < columns; ++c)
      sqlite3_bind_blob(st, static_cast<int>(c) + 1, row[c].data(), static_cast<int>(row[c].size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, static_cast<int>(columns) + 1, seq);
    if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(db) != 1) fail_setup("update", db);
    sqlite3_reset(st);
  }
  void put(const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < row.size(); ++c)
      sqlite3_bind_blob(insert, static_cast<int>(c) + 1, row[c].data(), static_cast<int>(row[c].size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) fail_setup("insert", db);
    sqlite3_reset(insert);
  }
  void run(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail_setup(sql, db);
  }
};

struct Cost {
  double wall = 0, cpu = 0;
};

// The loaded rows inserted again into copies of the two tables as the run
// found them (in a directory): each insert committed on its own, or each
// order's rows in one transaction of each file (as the load commits an
// order).
Cost floor_insert(const LoadedOrders& loaded, const fixture::TempDir& found, bool transaction_per_order) {
  const fixture::TempDir directory("order_load_floor");
  FloorFile headers(found.file("ophead.m"), directory.file("ophead.m"), loaded.headers),
      lines(found.file("opdet.m"), directory.file("opdet.m"), loaded.lines);
  const double cpu_start = cpu_seconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t order = 0; order < loaded.headers.rows.size(); ++order) {
    if (transaction_per_order) {
      headers.run("BEGIN IMMEDIATE");
      lines.run("BEGIN IMMEDIATE");
    }
    headers.put(loaded.headers.rows[order]);
    for (std::size_t n : loaded.lines_of[order]) lines.put(loaded.lines.rows[n]);
    if (transaction_per_order) {
      headers.run("COMMIT");
      lines.run("COMMIT");
    }
  }
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), cpu_seconds(RUSAGE_SELF) - cpu_start};
}

// What the run rewrote beside its new rows: the standard orders it advanced,
// and the rows of the series, stock and customers' tables it changed.
struct Rewrites {
  RewrittenRows standard_orders, series, stock, customers;
};

// A row the run changed, rewritten by an order: as it stood after the run
// or before it, one and the other by turns, so that each order's rewrite
// changes its bytes as the run's did.
void rewrite_by_turns(FloorFile& file, const RewrittenRows& rows, std::size_t order) {
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const TableRows& take = order % 2 ? rows.before : rows.after;
    file.rewrite(take.seqs[n], take.rows[n], rows.keys_changed[n]);
  }
}

// The order's whole document, as the load writes it, in one transaction of
// each of the five files an order writes: its header and lines inserted,
// its standard order rewritten as the run left it, and the series, stock
// and customers' rows the run changed rewritten by turns (a file whose rows
// the run left as they were has its transaction all the same, as the
// load's has), in copies of the tables as the run found them.
Cost floor_document(const LoadedOrders& loaded, const Rewrites& rewrites, const fixture::TempDir& found) {
  const fixture::TempDir directory("order_load_document_floor");
  FloorFile headers(found.file("ophead.m"), directory.file("ophead.m"), loaded.headers),
      lines(found.file("opdet.m"), directory.file("opdet.m"), loaded.lines),
      series(found.file("sysdir.m"), directory.file("sysdir.m"), rewrites.series.after),
      stock(found.file("stock.m"), directory.file("stock.m"), rewrites.stock.after),
      customers(found.file("slcust.m"), directory.file("slcust.m"), rewrites.customers.after);
  FloorFile* files[] = {&headers, &lines, &series, &stock, &customers};
  const RewrittenRows& standard = rewrites.standard_orders;
  const double cpu_start = cpu_seconds(RUSAGE_SELF);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t order = 0; order < loaded.headers.rows.size(); ++order) {
    for (FloorFile* file : files) file->run("BEGIN IMMEDIATE");
    headers.put(loaded.headers.rows[order]);
    headers.rewrite(standard.after.seqs[order], standard.after.rows[order], standard.keys_changed[order]);
    for (std::size_t n : loaded.lines_of[order]) lines.put(loaded.lines.rows[n]);
    rewrite_by_turns(series, rewrites.series, order);
    rewrite_by_turns(stock, rewrites.stock, order);
    rewrite_by_turns(customers, rewrites.customers, order);
    for (FloorFile* file : files) file->run("COMMIT");
  }
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double>(end - start).count(), cpu_seconds(RUSAGE_SELF) - cpu_start};
}

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// Each repetition times the run, then the three floors on the rows it wrote,
// one after the other, so that each ratio compares times taken under the
// same load of the machine.
void BM_OrderLoad(benchmark::State& state) {
  const std::string text = company_fixture();
  double lines_loaded = 0;
  for (auto _ : state) {
    fixture::TestCompany company(text, "order-load-bench");
    if (const ProgramRun described = fixture::fill_data_dictionary(company.path()); described.status != 0) {
      state.SkipWithError(("the data dictionary was not filled: " + described.output).c_str());
      break;
    }
    const fixture::TempDir found("order_load_found");
    copy_table_file(company.file("op/ophead.m"), found.file("ophead.m"));
    copy_table_file(company.file("op/opdet.m"), found.file("opdet.m"));
    copy_table_file(company.file("sysdir.m"), found.file("sysdir.m"));
    copy_table_file(company.file("st/stock.m"), found.file("stock.m"));
    copy_table_file(company.file("sl/slcust.m"), found.file("slcust.m"));
    const std::int64_t headers_before = last_seq(company.file("op/ophead.m"));
    const std::int64_t lines_before = last_seq(company.file("op/opdet.m"));
    const double cpu_start = cpu_seconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", "1\nFEB<F9>\n",
                                      "CYCLOR_NOW='2025-01-31 09:30:00' CYCLOR_COUNT_STATEMENTS=1");
    const auto end = std::chrono::steady_clock::now();
    const Cost load{std::chrono::duration<double>(end - start).count(), cpu_seconds(RUSAGE_CHILDREN) - cpu_start};
    if (run.status != 0) {
      state.SkipWithError(("op:opogen failed: " + run.output).c_str());
      break;
    }
    const LoadedOrders loaded = loaded_orders(company, headers_before, lines_before);
    lines_loaded = static_cast<double>(loaded.lines.rows.size());
    if (loaded.headers.rows.size() != kOrders || lines_loaded != kOrders * kLinesPerOrder) {
      state.SkipWithError("the load did not write every order");
      break;
    }
    const Cost autocommitted = floor_insert(loaded, found, false);
    const Cost per_order = floor_insert(loaded, found, true);
    const Rewrites rewrites{rewritten_rows(found.file("ophead.m"), company.file("op/ophead.m"), headers_before),
                            rewritten_rows(found.file("sysdir.m"), company.file("sysdir.m"), INT64_MAX),
                            rewritten_rows(found.file("stock.m"), company.file("st/stock.m"), INT64_MAX),
                            rewritten_rows(found.file("slcust.m"), company.file("sl/slcust.m"), INT64_MAX)};
    if (rewrites.standard_orders.size() != kOrders || rewrites.series.size() == 0 || rewrites.stock.size() == 0) {
      state.SkipWithError("the run did not advance every standard order, or changed no series or stock row");
      break;
    }
    const Cost document = floor_document(loaded, rewrites, found);
    state.SetIterationTime(load.wall);
    state.counters["floor_us"] = autocommitted.wall / lines_loaded * 1e6;
    state.counters["order_tx_floor_us"] = per_order.wall / lines_loaded * 1e6;
    state.counters["vs_autocommitted"] = load.wall / autocommitted.wall;
    state.counters["vs_order_tx"] = load.wall / per_order.wall;
    state.counters["cpu_vs_order_tx"] = load.cpu / per_order.cpu;
    state.counters["cpu_per_line_us"] = load.cpu / lines_loaded * 1e6;
    state.counters["order_tx_floor_cpu_us"] = per_order.cpu / lines_loaded * 1e6;
    state.counters["statements_per_line"] = statements_of(run.output) / lines_loaded;
    state.counters["document_floor_us"] = document.wall / lines_loaded * 1e6;
    state.counters["vs_document"] = load.wall / document.wall;
    state.counters["cpu_vs_document"] = load.cpu / document.cpu;
    state.counters["rows_rewritten_per_order"] =
        1 + double(rewrites.series.size() + rewrites.stock.size() + rewrites.customers.size());
  }
  state.counters["per_line_us"] = benchmark::Counter(kOrders * kLinesPerOrder / 1e6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
