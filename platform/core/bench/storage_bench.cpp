// Keyed reads and writes through the table layer against raw prepared SQLite
// statements on the same rows of the same company database, with the
// program's durability settings (WAL, synchronous FULL): plain and locked
// reads, inserts, and rewrites that keep or change a key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/database.h"
#include "platform/core/storage/dbi.h"
#include "tools/stored_tables.h"

namespace {

constexpr int kRows = 20000;
constexpr int kLen = 128;
constexpr int kKey = 10;

// A table the benchmarks need that cannot be made ends the run: figures of
// a half-filled table would mislead.
void setup_step(int status, const char* what) {
  if (status >= 0) return;
  std::fprintf(stderr, "storage bench: %s failed (%d): %s\n", what, status, dbi_error_text());
  std::exit(1);
}

// A company directory of the run's own, with its database: every table of
// the benchmarks lies in it.
std::string bench_dir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("storage_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    setup_step(storage::Database::create(d.string()), "create the company database");
    return d.string();
  }();
  return dir;
}

void make_row(char* row, int n) {
  char key[16];
  std::snprintf(key, sizeof key, "K%09d", n % 1000000000);
  std::memset(row, 'x', kLen);
  std::memcpy(row, key, kKey);
}

// A filled table (built once, in one transaction) and its path.
const std::string& filled_table() {
  static std::string path = [] {
    std::string p = bench_dir() + "/bench.m";
    setup_step(dbi_create(p.c_str(), 0, kLen, -1, 1, 0, kKey, 0, 0), "create bench.m");
    int h = dbi_open(p.c_str(), 1, 0, 0);
    setup_step(h, "open bench.m");
    char row[kLen];
    setup_step(dbi_beginx(), "begin the fill of bench.m");
    for (int i = 0; i < kRows; ++i) {
      make_row(row, i * 7919 % kRows);
      setup_step(dbi_write(h, row, kLen, 1), "fill bench.m");
    }
    setup_step(dbi_commitx(), "commit the fill of bench.m");
    dbi_close(h, 0);
    return p;
  }();
  return path;
}

// A raw connection to the company database that holds a table, with the
// layer's settings, and the name of the table's rows in it.
struct RawTable {
  sqlite3* db = nullptr;
  std::string rows;
  std::int64_t id = 0;

  explicit RawTable(const std::string& path) {
    const fixture::TableDatabase found(path);
    if (!found.found()) setup_step(-1, ("find " + path).c_str());
    rows = found.rows();
    id = found.id();
    if (sqlite3_open_v2(found.file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
      setup_step(-1, ("open " + found.file()).c_str());
  }
  ~RawTable() { sqlite3_close(db); }
  RawTable(const RawTable&) = delete;
  RawTable& operator=(const RawTable&) = delete;

  // A statement on the rows ("ROWS" in the text names them).
  sqlite3_stmt* prepare(std::string sql) const {
    sql.replace(sql.find("ROWS"), 4, rows);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) setup_step(-1, sqlite3_errmsg(db));
    return st;
  }
};

// The key of the next row read: rows are visited in a scattered order.
const char* next_key(int& n, char* key) {
  n = (n + 4099) % kRows;
  std::snprintf(key, kKey + 1, "K%09d", n);
  return key;
}

// A keyed read through a raw statement into the row: the row's seq.
std::int64_t raw_keyed_read(benchmark::State& state, sqlite3_stmt* st, const char* key, char* row) {
  sqlite3_bind_blob(st, 1, key, kKey, SQLITE_STATIC);
  if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing");
  const std::int64_t seq = sqlite3_column_int64(st, 0);
  std::memcpy(row, sqlite3_column_blob(st, 1), kLen);
  sqlite3_reset(st);
  return seq;
}

sqlite3_stmt* raw_keyed_statement(const RawTable& table) {
  return table.prepare("SELECT seq, record FROM ROWS WHERE k1 = ?1");
}

// The row lock the layer takes: one byte of the database's lock file per
// row, past the table's base.
bool raw_row_lock(int fd, short type, const RawTable& table, std::int64_t seq) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(storage::lock_base(table.id) + seq);
  fl.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int raw_lock_file() {
  return ::open((bench_dir() + "/" + storage::Database::kFileName + storage::Database::kLockSuffix).c_str(),
                O_RDWR | O_CLOEXEC);
}

// Keyed reads through the layer, plain or with lock (given back at once).
void layer_keyed_read(benchmark::State& state, int lock) {
  int h = dbi_open(filled_table().c_str(), lock ? 1 : 0, 0, 1);
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    if (dbi_read(h, 1, static_cast<const char*>(next_key(n, key)), 1, lock, row, kLen) < 0)
      state.SkipWithError("missing");
    if (lock) dbi_unlock(h, 0);
    benchmark::DoNotOptimize(row);
  }
  dbi_close(h, 0);
}

// The same statement, with the row's lock taken and given back when asked.
void raw_keyed_read_bench(benchmark::State& state, bool lock) {
  const RawTable table(filled_table());
  const int lock_fd = raw_lock_file();
  sqlite3_stmt* st = raw_keyed_statement(table);
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    const std::int64_t seq = raw_keyed_read(state, st, next_key(n, key), row);
    if (lock && !raw_row_lock(lock_fd, F_WRLCK, table, seq)) state.SkipWithError("lock");
    if (lock) raw_row_lock(lock_fd, F_UNLCK, table, seq);
    benchmark::DoNotOptimize(row);
  }
  sqlite3_finalize(st);
  ::close(lock_fd);
}

void BM_LayerKeyedRead(benchmark::State& state) { layer_keyed_read(state, 0); }
void BM_RawKeyedRead(benchmark::State& state) { raw_keyed_read_bench(state, false); }
void BM_LayerLockedRead(benchmark::State& state) { layer_keyed_read(state, 1); }
void BM_RawLockedRead(benchmark::State& state) { raw_keyed_read_bench(state, true); }
BENCHMARK(BM_LayerKeyedRead);
BENCHMARK(BM_RawKeyedRead);
BENCHMARK(BM_LayerLockedRead);
BENCHMARK(BM_RawLockedRead);

// Inside a run transaction, as the order load reads a row it will change:
// begin, read with lock, commit (every 16 rows) against the same statements
// in one SQLite write transaction with the rows' locks.
void BM_LayerLockedReadInRun(benchmark::State& state) {
  int h = dbi_open(filled_table().c_str(), 1, 0, 1);
  char key[kKey + 1], row[kLen];
  int n = 0, i = 0;
  for (auto _ : state) {
    if (i % 16 == 0 && dbi_beginx() != 0) state.SkipWithError("begin failed");
    if (dbi_read(h, 1, static_cast<const char*>(next_key(n, key)), 1, 1, row, kLen) < 0)
      state.SkipWithError("missing");
    if (++i % 16 == 0 && dbi_commitx() != 0) state.SkipWithError("commit failed");
    benchmark::DoNotOptimize(row);
  }
  if (i % 16 != 0 && dbi_commitx() != 0) state.SkipWithError("commit failed");
  dbi_close(h, 0);
}
BENCHMARK(BM_LayerLockedReadInRun);

void BM_RawLockedReadInRun(benchmark::State& state) {
  const RawTable table(filled_table());
  sqlite3* db = table.db;
  const int lock_fd = raw_lock_file();
  sqlite3_stmt* st = raw_keyed_statement(table);
  char key[kKey + 1], row[kLen];
  std::vector<std::int64_t> held;
  int n = 0, i = 0;
  for (auto _ : state) {
    if (i % 16 == 0) sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::int64_t seq = raw_keyed_read(state, st, next_key(n, key), row);
    if (!raw_row_lock(lock_fd, F_WRLCK, table, seq)) state.SkipWithError("lock");
    held.push_back(seq);
    if (++i % 16 == 0) {
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      for (std::int64_t s : held) raw_row_lock(lock_fd, F_UNLCK, table, s);
      held.clear();
    }
    benchmark::DoNotOptimize(row);
  }
  if (i % 16 != 0) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  for (std::int64_t s : held) raw_row_lock(lock_fd, F_UNLCK, table, s);
  sqlite3_finalize(st);
  ::close(lock_fd);
}
BENCHMARK(BM_RawLockedReadInRun);

void BM_LayerNextRead(benchmark::State& state) {
  int h = dbi_open(filled_table().c_str(), 0, 0, 1);
  char row[kLen];
  for (auto _ : state) {
    // Past the last row the scan starts again at the first.
    if (dbi_read(h, 2, nullptr, 1, 0, row, kLen) < 0 && dbi_read(h, 4, nullptr, 1, 0, row, kLen) < 0)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(row);
  }
  dbi_close(h, 0);
}
BENCHMARK(BM_LayerNextRead);

// Writes go to fresh tables of the same layout, one per benchmark run.
std::string fresh_table(const char* name) {
  std::string p = bench_dir() + "/" + name;
  setup_step(dbi_create(p.c_str(), 0, kLen, -1, 1, 0, kKey, 0, 0), name);
  return p;
}

void BM_LayerWrite(benchmark::State& state) {
  int h = dbi_open(fresh_table("wlayer.m").c_str(), 1, 0, 0);
  char row[kLen];
  int n = 0;
  for (auto _ : state) {
    make_row(row, n++);
    if (dbi_write(h, row, kLen, 1) != 0) state.SkipWithError("write failed");
  }
  dbi_close(h, 0);
}
BENCHMARK(BM_LayerWrite);

void BM_RawWrite(benchmark::State& state) {
  const RawTable table(fresh_table("wraw.m"));
  sqlite3_stmt* st = table.prepare("INSERT INTO ROWS(record, k1) VALUES (?1, ?2)");
  char row[kLen];
  int n = 0;
  for (auto _ : state) {
    make_row(row, n++);
    sqlite3_bind_blob(st, 1, row, kLen, SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, row, kKey, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("write failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_RawWrite);

// Rewrites of one row of a filled table of two keys (the second
// duplicable): the record changes, its keys stay; or the second key changes.
const std::string& rewrite_table() {
  static std::string path = [] {
    std::string p = bench_dir() + "/rewrite.m";
    setup_step(dbi_create(p.c_str(), 0, kLen, -1, 1, 0, kKey, kKey, kKey, 0, 0), "create rewrite.m");
    int h = dbi_open(p.c_str(), 1, 0, 0);
    setup_step(h, "open rewrite.m");
    char row[kLen];
    setup_step(dbi_beginx(), "begin the fill of rewrite.m");
    for (int i = 0; i < kRows; ++i) {
      make_row(row, i);
      setup_step(dbi_write(h, row, kLen, 1), "fill rewrite.m");
    }
    setup_step(dbi_commitx(), "commit the fill of rewrite.m");
    dbi_close(h, 0);
    return p;
  }();
  return path;
}

// The row's new bytes: a changed tail, and a changed second key when asked.
void next_image(char* row, int n, bool change_key) {
  make_row(row, 77);
  std::snprintf(row + 2 * kKey, 16, "%012d", n);
  if (change_key) std::snprintf(row + kKey, kKey + 1, "S%09d", n % 1000);
  else std::memcpy(row + kKey, "SAMESECOND", kKey);
}

void layer_rewrite(benchmark::State& state, bool change_key) {
  int h = dbi_open(rewrite_table().c_str(), 1, 0, 0);
  char row[kLen];
  int n = 0;
  if (dbi_read(h, 1, "K000000077", 1, 0, row, kLen) < 0) state.SkipWithError("missing");
  for (auto _ : state) {
    next_image(row, ++n, change_key);
    if (dbi_rewrt(h, row, kLen, 1) != 0) state.SkipWithError("rewrite failed");
  }
  dbi_close(h, 0);
}

void raw_rewrite(benchmark::State& state, bool change_key) {
  const RawTable table(rewrite_table());
  sqlite3* db = table.db;
  sqlite3_stmt* st = table.prepare(change_key ? "UPDATE ROWS SET record = ?1, k1 = ?3, k2 = ?4 WHERE seq = ?2"
                                              : "UPDATE ROWS SET record = ?1 WHERE seq = ?2");
  sqlite3_stmt* find = table.prepare("SELECT seq FROM ROWS WHERE k1 = ?1");
  sqlite3_bind_blob(find, 1, "K000000077", kKey, SQLITE_STATIC);
  if (sqlite3_step(find) != SQLITE_ROW) state.SkipWithError("missing");
  const std::int64_t seq = sqlite3_column_int64(find, 0);
  sqlite3_finalize(find);
  char row[kLen];
  int n = 0;
  for (auto _ : state) {
    next_image(row, ++n, change_key);
    sqlite3_bind_blob(st, 1, row, kLen, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, seq);
    if (change_key) {
      sqlite3_bind_blob(st, 3, row, kKey, SQLITE_STATIC);
      sqlite3_bind_blob(st, 4, row + kKey, kKey, SQLITE_STATIC);
    }
    if (sqlite3_step(st) != SQLITE_DONE || sqlite3_changes(db) != 1) state.SkipWithError("rewrite failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

void BM_LayerRewriteSameKeys(benchmark::State& state) { layer_rewrite(state, false); }
void BM_RawRewriteSameKeys(benchmark::State& state) { raw_rewrite(state, false); }
void BM_LayerRewriteNewKey(benchmark::State& state) { layer_rewrite(state, true); }
void BM_RawRewriteNewKey(benchmark::State& state) { raw_rewrite(state, true); }
BENCHMARK(BM_LayerRewriteSameKeys);
BENCHMARK(BM_RawRewriteSameKeys);
BENCHMARK(BM_LayerRewriteNewKey);
BENCHMARK(BM_RawRewriteNewKey);

// A benchmark's time per call, wall and CPU.
struct PerCall {
  double wall = 0, cpu = 0;
};

// Keeps each benchmark's time per call for the ratios layer / raw: the
// median of its repetitions (--benchmark_repetitions), else its one run.
// The other aggregates (mean, spread) are not times to divide.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const PerCall time{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians[run.run_name.function_name] = time;
      } else {
        single[run.run_name.function_name] = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const PerCall* per_call(const std::string& name) const {
    if (auto found = medians.find(name); found != medians.end()) return &found->second;
    if (auto found = single.find(name); found != single.end()) return &found->second;
    return nullptr;
  }

 private:
  std::map<std::string, PerCall> medians, single;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const char* call : {"KeyedRead", "LockedRead", "LockedReadInRun", "Write", "RewriteSameKeys", "RewriteNewKey"}) {
    const PerCall* layer = reporter.per_call(std::string("BM_Layer") + call);
    const PerCall* raw = reporter.per_call(std::string("BM_Raw") + call);
    if (layer && raw) std::printf("%s layer / raw: %.2f (CPU %.2f)\n", call, layer->wall / raw->wall, layer->cpu / raw->cpu);
  }
  std::filesystem::remove_all(bench_dir());
  return 0;
}
