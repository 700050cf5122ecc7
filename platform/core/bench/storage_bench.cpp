// Keyed reads and writes through the table layer against raw prepared SQLite
// statements on the same rows and file layout.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/dbi.h"

namespace {

constexpr int kRows = 20000;
constexpr int kLen = 128;
constexpr int kKey = 10;

std::string bench_dir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("storage_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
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

// A filled table file (built once) and its path.
const std::string& filled_table() {
  static std::string path = [] {
    std::string p = bench_dir() + "/bench.m";
    dbi_create(p.c_str(), 0, kLen, -1, 1, 0, kKey, 0, 0);
    int h = dbi_open(p.c_str(), 1, 0, 0);
    char row[kLen];
    for (int i = 0; i < kRows; ++i) {
      make_row(row, i * 7919 % kRows);
      dbi_write(h, row, kLen, 1);
    }
    dbi_close(h, 0);
    return p;
  }();
  return path;
}

sqlite3* raw_open(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  return db;
}

void BM_LayerKeyedRead(benchmark::State& state) {
  int h = dbi_open(filled_table().c_str(), 0, 0, 1);
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    n = (n + 4099) % kRows;
    std::snprintf(key, sizeof key, "K%09d", n);
    if (dbi_read(h, 1, static_cast<const char*>(key), 1, 0, row, kLen) < 0) state.SkipWithError("missing");
    benchmark::DoNotOptimize(row);
  }
  dbi_close(h, 0);
}
BENCHMARK(BM_LayerKeyedRead);

void BM_RawKeyedRead(benchmark::State& state) {
  sqlite3* db = raw_open(filled_table());
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT seq, record FROM rows WHERE k1 = ?1", -1, &st, nullptr);
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    n = (n + 4099) % kRows;
    std::snprintf(key, sizeof key, "K%09d", n);
    sqlite3_bind_blob(st, 1, key, kKey, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("missing");
    std::memcpy(row, sqlite3_column_blob(st, 1), kLen);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_RawKeyedRead);

void BM_LayerNextRead(benchmark::State& state) {
  int h = dbi_open(filled_table().c_str(), 0, 0, 1);
  char row[kLen];
  for (auto _ : state) {
    if (dbi_read(h, 2, nullptr, 1, 0, row, kLen) < 0) dbi_read(h, 4, nullptr, 1, 0, row, kLen);
    benchmark::DoNotOptimize(row);
  }
  dbi_close(h, 0);
}
BENCHMARK(BM_LayerNextRead);

// Writes go to fresh tables of the same layout, one per benchmark run.
std::string fresh_table(const char* name) {
  std::string p = bench_dir() + "/" + name;
  dbi_create(p.c_str(), 0, kLen, -1, 1, 0, kKey, 0, 0);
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
  sqlite3* db = raw_open(fresh_table("wraw.m"));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rows(record, k1) VALUES (?1, ?3)", -1, &st, nullptr);
  char row[kLen];
  int n = 0;
  for (auto _ : state) {
    make_row(row, n++);
    sqlite3_bind_blob(st, 1, row, kLen, SQLITE_STATIC);
    sqlite3_bind_blob(st, 3, row, kKey, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("write failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_RawWrite);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(bench_dir());
  return 0;
}
