// The order load on a company kept on PostgreSQL (a private server, Unix
// socket): "op:opogen O" run as the real program on 300 standard orders of 3
// lines, timed per order line, beside its floors timed in the same
// repetition: the headers and lines the run wrote, inserted again by raw
// libpq prepared statements (every column, as the layer writes them) into
// fresh tables of the same definition, one transaction per order; and the
// order's whole document (pg_load_document_floor). Each
// company's first run and the filling of its data dictionary are not
// timed. Then the same load run by 1, 4 and 8 processes at once against the
// one server, per line of the whole load; and 8 loads of 8 companies on
// the one server at once against one load alone. The ratios are what
// matters.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pg/pg_company.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/pg_cluster.h"
#include "tools/recurring_company.h"
#include "tools/recurring_runs.h"
#include "tools/test_company.h"

namespace {

constexpr int kOrders = 300;
constexpr int kLinesPerOrder = 3;

[[noreturn]] void pg_load_fail(const std::string& what, PGconn* conn) {
  std::fprintf(stderr, "pg order load bench: %s: %s\n", what.c_str(), conn ? PQerrorMessage(conn) : "");
  std::exit(1);
}

PGconn* pg_load_connect(const std::string& connection);
PGresult* pg_load_exec(PGconn* conn, const std::string& sql, const std::vector<const char*>& params = {});

std::string pg_load_fixture() {
  fixture::RecurringCompanyShape shape;
  shape.templates = kOrders;
  shape.stock_lines = kLinesPerOrder - 1;
  return fixture::recurring_company(shape);
}

// A new schema on the bench's server: the private one, or the server of
// CYCLOR_BENCH_SERVER when set: a connection string of a superuser on a
// server that loads pg_stat_statements, whose figures each timed run resets
// so that they are the last repetition's run and floor.
std::string pg_load_server() {
  if (const char* given = std::getenv("CYCLOR_BENCH_SERVER")) {
    static int count = 0;
    const std::string name = "bench_" + std::to_string(::getpid()) + "_" + std::to_string(++count);
    PGconn* conn = pg_load_connect(given);
    PQclear(pg_load_exec(conn, "CREATE SCHEMA " + name));
    PQfinish(conn);
    return std::string(given) + " options='-c search_path=" + name + "'";
  }
  const fixture::PgCluster* cluster = fixture::PgCluster::shared();
  if (!cluster) pg_load_fail("no server: " + fixture::PgCluster::unavailable(), nullptr);
  return cluster->new_schema();
}

PGconn* pg_load_connect(const std::string& connection) {
  PGconn* conn = PQconnectdb(connection.c_str());
  if (PQstatus(conn) != CONNECTION_OK) pg_load_fail("connect", conn);
  return conn;
}

// A statement whose result is wanted as text; failure ends the bench.
PGresult* pg_load_exec(PGconn* conn, const std::string& sql, const std::vector<const char*>& params) {
  PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr, params.data(), nullptr,
                             nullptr, 0);
  const ExecStatusType s = PQresultStatus(r);
  if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) pg_load_fail(sql, conn);
  return r;
}

std::string pg_load_quoted(const std::string& name) { return "\"" + name + "\""; }

// A server table's rows above a sequence number: every column but the
// sequence number, as text (null where null).
struct ServerRows {
  std::string table;
  std::vector<std::string> columns;
  std::vector<std::string> seqs;
  std::vector<std::vector<std::string>> values;
  std::vector<std::vector<bool>> nulls;
  int column(const std::string& name) const {
    const auto at = std::find(columns.begin(), columns.end(), name);
    return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
  }
};

long long pg_load_last_seq(PGconn* conn, const std::string& table) {
  PGresult* r = pg_load_exec(conn, "SELECT coalesce(max(cyclor_seq), 0) FROM " + pg_load_quoted(table));
  const long long seq = std::atoll(PQgetvalue(r, 0, 0));
  PQclear(r);
  return seq;
}

ServerRows pg_load_rows_after(PGconn* conn, const std::string& table, long long after) {
  ServerRows rows{table, {}, {}, {}, {}};
  PGresult* r = pg_load_exec(conn,
                             "SELECT column_name FROM information_schema.columns WHERE table_schema = current_schema()"
                             " AND table_name = $1 AND column_name <> 'cyclor_seq' ORDER BY ordinal_position",
                             {table.c_str()});
  std::string list;
  for (int n = 0; n < PQntuples(r); ++n) {
    rows.columns.emplace_back(PQgetvalue(r, n, 0));
    list += (n ? ", " : "") + pg_load_quoted(rows.columns.back());
  }
  PQclear(r);
  const std::string from = std::to_string(after);
  r = pg_load_exec(conn, "SELECT cyclor_seq, " + list + " FROM " + pg_load_quoted(table) +
                             " WHERE cyclor_seq > $1 ORDER BY cyclor_seq",
                   {from.c_str()});
  for (int n = 0; n < PQntuples(r); ++n) {
    rows.seqs.emplace_back(PQgetvalue(r, n, 0));
    auto& values = rows.values.emplace_back();
    auto& nulls = rows.nulls.emplace_back();
    for (int c = 1; c < PQnfields(r); ++c) {
      values.emplace_back(PQgetvalue(r, n, c), static_cast<std::size_t>(PQgetlength(r, n, c)));
      nulls.push_back(PQgetisnull(r, n, c) != 0);
    }
  }
  PQclear(r);
  return rows;
}

// The prepared insert of every column into a floor table.
void pg_load_floor_insert(PGconn* conn, const ServerRows& rows, const std::string& floor) {
  std::string names, values;
  for (std::size_t c = 0; c < rows.columns.size(); ++c) {
    names += (c ? ", " : "") + pg_load_quoted(rows.columns[c]);
    values += (c ? ", $" : "$") + std::to_string(c + 1);
  }
  PGresult* r = PQprepare(conn, floor.c_str(),
                          ("INSERT INTO " + pg_load_quoted(floor) + " (" + names + ") VALUES (" + values + ")").c_str(),
                          static_cast<int>(rows.columns.size()), nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) pg_load_fail("prepare", conn);
  PQclear(r);
}

// A fresh table of the same columns, keys, indexes and storage.
void pg_load_table_like(PGconn* conn, const std::string& table, const std::string& like) {
  PQclear(pg_load_exec(conn, "CREATE TABLE " + pg_load_quoted(like) + " (LIKE " + pg_load_quoted(table) +
                                 " INCLUDING ALL)"));
  const std::string quoted = pg_load_quoted(table);
  PGresult* r = pg_load_exec(conn, "SELECT array_to_string(reloptions, ', ') FROM pg_class WHERE oid = to_regclass($1)",
                             {quoted.c_str()});
  const std::string options = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  if (!options.empty()) PQclear(pg_load_exec(conn, "ALTER TABLE " + pg_load_quoted(like) + " SET (" + options + ")"));
}

// A fresh table like the rows' own, and its prepared insert of every
// column.
void pg_load_floor_table(PGconn* conn, const ServerRows& rows, const std::string& floor) {
  pg_load_table_like(conn, rows.table, floor);
  pg_load_floor_insert(conn, rows, floor);
}

void pg_load_put(PGconn* conn, const std::string& floor, const ServerRows& rows, std::size_t n) {
  std::vector<const char*> params;
  for (std::size_t c = 0; c < rows.columns.size(); ++c)
    params.push_back(rows.nulls[n][c] ? nullptr : rows.values[n][c].c_str());
  PGresult* r = PQexecPrepared(conn, floor.c_str(), static_cast<int>(params.size()), params.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) pg_load_fail("insert", conn);
  PQclear(r);
}

// The rows of a table the run rewrote: those of its copy made before the
// run (at or below a sequence number) that stand otherwise after it, as
// they stand after it; and (`before`, when given) as they stood before.
ServerRows pg_load_rewritten(PGconn* conn, const std::string& table, const std::string& found, long long up_to,
                             ServerRows* before = nullptr) {
  const ServerRows was = pg_load_rows_after(conn, found, 0);
  ServerRows is = pg_load_rows_after(conn, table, 0), changed{table, is.columns, {}, {}, {}};
  if (before) *before = ServerRows{table, is.columns, {}, {}, {}};
  std::map<std::string, std::size_t> old;
  for (std::size_t n = 0; n < was.seqs.size(); ++n) old[was.seqs[n]] = n;
  for (std::size_t n = 0; n < is.seqs.size() && std::atoll(is.seqs[n].c_str()) <= up_to; ++n) {
    const auto at = old.find(is.seqs[n]);
    if (at == old.end() || (was.values[at->second] == is.values[n] && was.nulls[at->second] == is.nulls[n])) continue;
    changed.seqs.push_back(is.seqs[n]);
    changed.values.push_back(is.values[n]);
    changed.nulls.push_back(is.nulls[n]);
    if (!before) continue;
    before->seqs.push_back(is.seqs[n]);
    before->values.push_back(was.values[at->second]);
    before->nulls.push_back(was.nulls[at->second]);
  }
  return changed;
}

// Each order's lines (their places among the lines' rows), by the header
// they belong to.
std::vector<std::vector<std::size_t>> pg_load_lines_of(const ServerRows& headers, const ServerRows& lines) {
  const int header_order = headers.column("order_no"), line_order = lines.column("order_no");
  if (header_order < 0 || line_order < 0) pg_load_fail("no order_no column", nullptr);
  std::map<std::string, std::vector<std::size_t>> by_order;
  for (std::size_t n = 0; n < lines.values.size(); ++n) by_order[lines.values[n][line_order]].push_back(n);
  std::vector<std::vector<std::size_t>> of;
  std::size_t grouped = 0;
  for (const auto& header : headers.values) {
    of.push_back(by_order[header[header_order]]);
    grouped += of.back().size();
  }
  // A line of no header loaded would be left out of the floors.
  if (grouped != lines.values.size()) pg_load_fail("a line the load wrote belongs to no header it wrote", nullptr);
  return of;
}

// A copy of a table as it stands now, under another name.
void pg_load_copy_table(PGconn* conn, const std::string& table, const std::string& copy) {
  pg_load_table_like(conn, table, copy);
  PQclear(pg_load_exec(conn, "INSERT INTO " + pg_load_quoted(copy) + " SELECT * FROM " + pg_load_quoted(table)));
}

// The prepared rewrite of every column of a row of a floor table, by its
// sequence number.
void pg_load_prepare_rewrite(PGconn* conn, const ServerRows& rows, const std::string& floor) {
  std::string assignments;
  for (std::size_t c = 0; c < rows.columns.size(); ++c)
    assignments += (c ? ", " : "") + pg_load_quoted(rows.columns[c]) + " = $" + std::to_string(c + 1);
  const std::string sql = "UPDATE " + pg_load_quoted(floor) + " SET " + assignments + " WHERE cyclor_seq = $" +
                          std::to_string(rows.columns.size() + 1);
  PGresult* r = PQprepare(conn, (floor + "_rewrite").c_str(), sql.c_str(), static_cast<int>(rows.columns.size() + 1), nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) pg_load_fail("prepare", conn);
  PQclear(r);
}

void pg_load_rewrite(PGconn* conn, const std::string& floor, const ServerRows& rows, std::size_t n) {
  std::vector<const char*> params;
  for (std::size_t c = 0; c < rows.columns.size(); ++c)
    params.push_back(rows.nulls[n][c] ? nullptr : rows.values[n][c].c_str());
  params.push_back(rows.seqs[n].c_str());
  PGresult* r = PQexecPrepared(conn, (floor + "_rewrite").c_str(), static_cast<int>(params.size()), params.data(),
                               nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK || std::string(PQcmdTuples(r)) != "1") pg_load_fail("rewrite", conn);
  PQclear(r);
}

// What the run rewrote beside its new rows: the standard orders it advanced
// and the rows of the series and stock tables it changed; and the names of
// the copies of the three tables (and the lines') as the run found them.
struct ServerRewrites {
  ServerRows standard_orders, series, stock;
  ServerRows series_before, stock_before;  // the same rows as the run found them
  std::string headers_found, lines_found, series_found, stock_found;
};

// The order's whole document in one transaction, a statement each, as the
// floor's: its header and lines inserted, its standard order and the rows
// of the series and stock the run changed rewritten (the standard order as
// the run left it, the others as they stood after the run and before it
// by turns), in copies of the four tables as the run found them: seconds.
double pg_load_document_floor(PGconn* conn, const ServerRows& headers, const ServerRows& lines,
                              const ServerRewrites& rewrites) {
  const std::pair<const std::string*, const char*> copies[] = {{&rewrites.headers_found, "document_headers"},
                                                                {&rewrites.lines_found, "document_lines"},
                                                                {&rewrites.series_found, "document_series"},
                                                                {&rewrites.stock_found, "document_stock"}};
  for (const auto& [found, floor] : copies) pg_load_copy_table(conn, *found, floor);
  pg_load_floor_insert(conn, headers, "document_headers");
  pg_load_floor_insert(conn, lines, "document_lines");
  pg_load_prepare_rewrite(conn, rewrites.standard_orders, "document_headers");
  pg_load_prepare_rewrite(conn, rewrites.series, "document_series");
  pg_load_prepare_rewrite(conn, rewrites.stock, "document_stock");
  const std::vector<std::vector<std::size_t>> lines_of = pg_load_lines_of(headers, lines);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t h = 0; h < headers.values.size(); ++h) {
    PQclear(pg_load_exec(conn, "BEGIN"));
    pg_load_put(conn, "document_headers", headers, h);
    pg_load_rewrite(conn, "document_headers", rewrites.standard_orders, h);
    for (std::size_t n : lines_of[h]) pg_load_put(conn, "document_lines", lines, n);
    // As they stood after the run and before it by turns, so that each
    // order's rewrite changes their bytes as the run's did.
    const ServerRows& series = h % 2 ? rewrites.series_before : rewrites.series;
    const ServerRows& stock = h % 2 ? rewrites.stock_before : rewrites.stock;
    for (std::size_t n = 0; n < series.values.size(); ++n) pg_load_rewrite(conn, "document_series", series, n);
    for (std::size_t n = 0; n < stock.values.size(); ++n) pg_load_rewrite(conn, "document_stock", stock, n);
    PQclear(pg_load_exec(conn, "COMMIT"));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The headers and lines inserted again, each order (its header and lines)
// in one transaction: seconds.
double pg_load_floor(PGconn* conn, const ServerRows& headers, const ServerRows& lines) {
  pg_load_floor_table(conn, headers, "floor_headers");
  pg_load_floor_table(conn, lines, "floor_lines");
  const std::vector<std::vector<std::size_t>> lines_of = pg_load_lines_of(headers, lines);
  const auto start = std::chrono::steady_clock::now();
  for (std::size_t h = 0; h < headers.values.size(); ++h) {
    PQclear(pg_load_exec(conn, "BEGIN"));
    pg_load_put(conn, "floor_headers", headers, h);
    for (std::size_t n : lines_of[h]) pg_load_put(conn, "floor_lines", lines, n);
    PQclear(pg_load_exec(conn, "COMMIT"));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A company made anew on the server, its first run done (it makes no
// order, as none is due by its end date) and its data dictionary filled,
// once a company, by an enquiry that describes a table: neither is timed.
void pg_load_first_run(const fixture::TestCompany& company) {
  if (recurring::wait_for(recurring::start_generate(company.path(), "first", "31/12/24")) != 0)
    pg_load_fail("the first run failed: " + recurring::output_of(company.path(), "first"), nullptr);
  const ProgramRun described = fixture::fill_data_dictionary(company.path());
  if (described.status != 0) pg_load_fail("the data dictionary was not filled: " + described.output, nullptr);
}

// The CPU time (user and system) of the children waited for so far:
// seconds.
double pg_load_children_cpu() {
  rusage used{};
  ::getrusage(RUSAGE_CHILDREN, &used);
  return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
         static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

double pg_load_minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double pg_load_maximum(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One run on a company made anew on the server, then the floor on the rows
// it wrote, under the same load of the machine.
void BM_ServerOrderLoad(benchmark::State& state) {
  const std::string text = pg_load_fixture();
  for (auto _ : state) {
    const std::string server = pg_load_server();
    fixture::TestCompany company(text, "pg-order-load-bench", server);
    pg_load_first_run(company);
    PGconn* conn = pg_load_connect(server);
    const std::string header_table = pg::table_name_of(company.file("op/ophead.m"));
    const std::string line_table = pg::table_name_of(company.file("op/opdet.m"));
    const long long headers_before = pg_load_last_seq(conn, header_table);
    const long long lines_before = pg_load_last_seq(conn, line_table);
    const std::string series_table = pg::table_name_of(company.file("sysdir.m"));
    const std::string stock_table = pg::table_name_of(company.file("st/stock.m"));
    ServerRewrites rewrites{{}, {}, {}, {}, {}, "found_headers", "found_lines", "found_series", "found_stock"};
    pg_load_copy_table(conn, header_table, rewrites.headers_found);
    pg_load_copy_table(conn, line_table, rewrites.lines_found);
    pg_load_copy_table(conn, series_table, rewrites.series_found);
    pg_load_copy_table(conn, stock_table, rewrites.stock_found);
    // On a server of one's own the statements' figures are those of the
    // timed run (and of its floor) alone.
    if (std::getenv("CYCLOR_BENCH_SERVER")) PQclear(pg_load_exec(conn, "SELECT public.pg_stat_statements_reset()"));
    const double cpu_before = pg_load_children_cpu();
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_cyclor(company.path(), "op:opogen O", recurring::generate_keys,
                                      std::string("CYCLOR_NOW='") + recurring::run_date + "'");
    const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = pg_load_children_cpu() - cpu_before;
    if (run.status != 0) {
      state.SkipWithError(("op:opogen failed: " + run.output).c_str());
      PQfinish(conn);
      break;
    }
    const ServerRows headers = pg_load_rows_after(conn, header_table, headers_before);
    const ServerRows lines = pg_load_rows_after(conn, line_table, lines_before);
    if (headers.values.size() != kOrders || lines.values.size() != kOrders * kLinesPerOrder) {
      state.SkipWithError("the load did not write every order");
      PQfinish(conn);
      break;
    }
    const double floor = pg_load_floor(conn, headers, lines);
    rewrites.standard_orders = pg_load_rewritten(conn, header_table, rewrites.headers_found, headers_before);
    rewrites.series = pg_load_rewritten(conn, series_table, rewrites.series_found, LLONG_MAX, &rewrites.series_before);
    rewrites.stock = pg_load_rewritten(conn, stock_table, rewrites.stock_found, LLONG_MAX, &rewrites.stock_before);
    if (rewrites.standard_orders.values.size() != kOrders || rewrites.series.values.empty() ||
        rewrites.stock.values.empty()) {
      state.SkipWithError("the run did not advance every standard order, or changed no series or stock row");
      PQfinish(conn);
      break;
    }
    const double document = pg_load_document_floor(conn, headers, lines, rewrites);
    PQfinish(conn);
    state.SetIterationTime(load);
    state.counters["floor_us"] = floor / (kOrders * kLinesPerOrder) * 1e6;
    state.counters["vs_floor"] = load / floor;
    state.counters["document_floor_us"] = document / (kOrders * kLinesPerOrder) * 1e6;
    state.counters["vs_document"] = load / document;
    state.counters["rows_rewritten_per_order"] =
        (rewrites.standard_orders.values.size() + kOrders * (rewrites.series.values.size() + rewrites.stock.values.size())) /
        double(kOrders);
    state.counters["program_cpu_us"] = cpu / (kOrders * kLinesPerOrder) * 1e6;
  }
  state.counters["per_line_us"] = benchmark::Counter(kOrders * kLinesPerOrder / 1e6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ServerOrderLoad)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", pg_load_minimum)
    ->ComputeStatistics("max", pg_load_maximum)
    ->ReportAggregatesOnly(true);

// The same load shared by N runs started together (each order made once,
// by whichever run takes its template): wall time of the whole load.
void BM_ServerOrderLoadTogether(benchmark::State& state) {
  const std::string text = pg_load_fixture();
  const int runs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string server = pg_load_server();
    fixture::TestCompany company(text, "pg-order-load-together", server);
    pg_load_first_run(company);
    PGconn* conn = pg_load_connect(server);
    const std::string line_table = pg::table_name_of(company.file("op/opdet.m"));
    const long long lines_before = pg_load_last_seq(conn, line_table);
    std::vector<pid_t> pids;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < runs; ++r) pids.push_back(recurring::start_generate(company.path(), std::to_string(r)));
    int failed = 0;
    for (const pid_t pid : pids) failed += recurring::wait_for(pid) != 0;
    const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long long lines = pg_load_last_seq(conn, line_table) > lines_before
                                ? static_cast<long long>(pg_load_rows_after(conn, line_table, lines_before).values.size())
                                : 0;
    PQfinish(conn);
    if (failed || lines != kOrders * kLinesPerOrder) {
      state.SkipWithError("a run failed or the lines are not those of every order once");
      break;
    }
    state.SetIterationTime(load);
  }
  state.counters["per_line_us"] = benchmark::Counter(kOrders * kLinesPerOrder / 1e6,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ServerOrderLoadTogether)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", pg_load_minimum)
    ->ComputeStatistics("max", pg_load_maximum)
    ->ReportAggregatesOnly(true);

// Loads of their own, each on a company of its own on the one server: one
// alone, then kLoadsApart started together, timed in the same repetition.
// Their throughput against the one's (`apart_speedup`: kLoadsApart times
// the one's time over theirs) is how far the server and the layer let
// companies work side by side; kLoadsApart would reach kLoadsApart on a
// machine of cores to spare.
constexpr int kLoadsApart = 8;

void BM_ServerOrderLoadsApart(benchmark::State& state) {
  const std::string text = pg_load_fixture();
  for (auto _ : state) {
    std::vector<std::unique_ptr<fixture::TestCompany>> companies;
    for (int n = 0; n <= kLoadsApart; ++n) {
      companies.push_back(
          std::make_unique<fixture::TestCompany>(text, "pg-order-loads-apart-" + std::to_string(n), pg_load_server()));
      pg_load_first_run(*companies.back());
    }
    // Seconds of the loads on companies [from, to) started together, or a
    // negative number when one failed.
    auto loads = [&](int from, int to) {
      std::vector<pid_t> pids;
      const auto start = std::chrono::steady_clock::now();
      for (int n = from; n < to; ++n) pids.push_back(recurring::start_generate(companies[n]->path(), "apart"));
      int failed = 0;
      for (const pid_t pid : pids) failed += recurring::wait_for(pid) != 0;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return failed ? -1.0 : seconds;
    };
    const double one = loads(0, 1);
    const double together = loads(1, kLoadsApart + 1);
    if (one < 0 || together < 0) {
      state.SkipWithError("a load failed");
      break;
    }
    state.SetIterationTime(together);
    state.counters["one_per_line_us"] = one / (kOrders * kLinesPerOrder) * 1e6;
    state.counters["together_per_line_us"] = together / (kLoadsApart * kOrders * kLinesPerOrder) * 1e6;
    state.counters["apart_speedup"] = kLoadsApart * one / together;
  }
}
BENCHMARK(BM_ServerOrderLoadsApart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", pg_load_minimum)
    ->ComputeStatistics("max", pg_load_maximum)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
