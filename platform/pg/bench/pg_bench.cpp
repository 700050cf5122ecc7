// The table calls on a company kept on PostgreSQL against raw libpq
// statements (prepared, binary, on the same table and session kind): keyed
// reads plain and with lock, inserts and rewrites inside transactions of 16
// rows, as the order load changes rows. Run on a private server
// (tools/pg_cluster.h); the ratios are what matters.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "tools/pg_cluster.h"
#include "tools/temp_dir.h"

namespace {

// Times the same work in pairs: one loop goes through the dbi calls, its twin sends prepared
// statements over its own libpq connection to the same bench_m table. Both sides first call
// pg_bench_company, which sets up the server, directory and rows on its first call and later only
// hands back the connection string. Reads and rewrites walk the filled keys in the same fixed
// order, starting afresh in each run. Inserted rows stay in the table, so measurements that follow
// meet a larger one.
constexpr int kRows = 20000;
constexpr int kLen = 128;
// The key is the first 10 bytes of a row: "K" and nine digits.
constexpr int kKey = 10;
constexpr int kPerTransaction = 16;

void pg_bench_step(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "pg bench: %s failed: %s\n", what, dbi_error_text());
  std::exit(1);
}

void pg_bench_row(char* row, int n) {
  char key[16];
  // The remainder keeps the number within nine digits, so the text is 10 characters: 42 gives
  // "K000000042". The copy below leaves out the closing zero, as a row is fixed-width bytes and
  // not a C string.
  std::snprintf(key, sizeof key, "K%09d", n % 1000000000);
  std::memset(row, 'x', kLen);
  std::memcpy(row, key, kKey);
}

const char* pg_bench_next_key(int& n, char* key) {
  // 4099 shares no factor with 20000, so the walk meets each key once before it repeats, in
  // scattered order: from 0 it goes 4099, 8198, 12297, 16396, 495. The caller's buffer needs kKey
  // + 1 bytes for the closing zero.
  n = (n + 4099) % kRows;
  std::snprintf(key, kKey + 1, "K%09d", n);
  return key;
}

// The company directory naming the server, made the working directory, and
// its table filled once; the connection string.
const std::string& pg_bench_company() {
  // Static, so that the directory lasts as long as the process, which works inside it from the
  // first call on.
  static fixture::TempDir dir("pg_bench");
  static std::string connection = [] {
    const fixture::PgCluster* cluster = fixture::PgCluster::shared();
    if (!cluster) {
      std::fprintf(stderr, "pg bench: no server: %s\n", fixture::PgCluster::unavailable().c_str());
      std::exit(1);
    }
    std::string c = cluster->new_schema();
    // The first line of this file is the connection string. The mode set next matters:
    // company_server refuses a file that the group or others may write.
    std::ofstream(dir.file("postgresql")) << c << "\n";
    ::chmod(dir.file("postgresql").c_str(), 0600);
    std::filesystem::current_path(dir.path());
    std::strcpy(Get_mdpath(), dir.path().c_str());
    std::strcpy(Get_wdpath(), dir.path().c_str());
    pg_bench_step(dbi_create("bench.m", 0, kLen, -1, 1, 0, kKey, 0, 0) == 0, "create");
    const int h = dbi_open("bench.m", 1, 0, 0);
    pg_bench_step(h >= 0 && dbi_beginx() == 0, "open");
    char row[kLen];
    for (int i = 0; i < kRows; ++i) {
      // 7919 shares no factor with 20000, so each key is written exactly once but out of order: 0,
      // 7919, 15838, 3757 and so on. The largest product, about 158 million, fits an int.
      pg_bench_row(row, i * 7919 % kRows);
      pg_bench_step(dbi_write(h, row, kLen, 1) == 0, "fill");
    }
    pg_bench_step(dbi_commitx() == 0, "commit");
    dbi_close(h, 0);
    return c;
  }();
  return connection;
}

// A raw session on the same schema with the statements prepared.
PGconn* pg_bench_raw() {
  PGconn* conn = PQconnectdb(pg_bench_company().c_str());
  // No parameter types are given, so the server infers them; the lock statements cast theirs to
  // integer to settle which form of the function is meant.
  auto prepare = [&](const char* name, const char* sql, int n) { PQclear(PQprepare(conn, name, sql, n, nullptr)); };
  prepare("read", "SELECT cyclor_seq, cyclor_record FROM bench_m WHERE cyclor_k1 = $1 ORDER BY cyclor_seq LIMIT 1", 1);
  prepare("lock", "SELECT pg_try_advisory_lock(1, $1::integer)", 1);
  prepare("unlock", "SELECT pg_advisory_unlock(1, $1::integer)", 1);
  prepare("insert", "INSERT INTO bench_m (cyclor_record, cyclor_k1) VALUES ($1, $2) RETURNING cyclor_seq", 2);
  prepare("update", "UPDATE bench_m SET cyclor_record = $1, cyclor_k1 = $2 WHERE cyclor_seq = $3", 3);
  return conn;
}

// One prepared statement: binary parameters where given, binary results.
PGresult* pg_bench_exec(PGconn* conn, const char* name, std::initializer_list<std::string> params,
                        std::initializer_list<bool> binary) {
  // Room for four parameters; the longest statement here takes three. The pointers lead into the
  // caller's strings, which live until the whole call expression ends.
  const char* values[4];
  int lengths[4], formats[4], n = 0;
  auto b = binary.begin();
  for (const std::string& p : params) {
    values[n] = p.data();
    lengths[n] = static_cast<int>(p.size());
    // The flags are read in step with the parameters, so both lists must have the same length.
    formats[n++] = *b++ ? 1 : 0;
  }
  return PQexecPrepared(conn, name, n, values, lengths, formats, 1);
}

std::int64_t pg_bench_seq(PGresult* r) {
  std::uint64_t seq = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(r, 0, 0));
  // Binary integers arrive with the highest byte first: 0, 0, 1, 2 becomes 258. Going by the
  // length serves four-byte and eight-byte columns alike.
  for (int i = 0; i < PQgetlength(r, 0, 0); ++i) seq = seq << 8 | bytes[i];
  return static_cast<std::int64_t>(seq);
}

void pg_bench_layer_read(benchmark::State& state, int lock) {
  pg_bench_company();
  const int h = dbi_open("bench.m", lock ? 1 : 0, 0, 1);
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    if (dbi_read(h, 1, static_cast<const char*>(pg_bench_next_key(n, key)), 1, lock, row, kLen) < 0)
      state.SkipWithError("missing");
    // Each turn lets its lock go, which the raw twin matches with its own unlock statement.
    if (lock) dbi_unlock(h, 0);
    benchmark::DoNotOptimize(row);
  }
  dbi_close(h, 0);
}

void pg_bench_raw_read(benchmark::State& state, bool lock) {
  PGconn* conn = pg_bench_raw();
  char key[kKey + 1], row[kLen];
  int n = 0;
  for (auto _ : state) {
    PGresult* r = pg_bench_exec(conn, "read", {std::string(pg_bench_next_key(n, key), kKey)}, {true});
    if (PQntuples(r) != 1) state.SkipWithError("missing");
    // The two-argument advisory lock takes 32-bit integers, hence the narrowing. It is sent as
    // decimal text, which avoids putting the bytes in network order.
    const std::string seq = std::to_string(static_cast<std::int32_t>(pg_bench_seq(r)));
    // The value belongs to the result, so it has to be copied out before PQclear.
    std::memcpy(row, PQgetvalue(r, 0, 1), kLen);
    PQclear(r);
    if (lock) {
      PQclear(pg_bench_exec(conn, "lock", {seq}, {false}));
      PQclear(pg_bench_exec(conn, "unlock", {seq}, {false}));
    }
    benchmark::DoNotOptimize(row);
  }
  PQfinish(conn);
}

void BM_ServerKeyedRead(benchmark::State& state) { pg_bench_layer_read(state, 0); }
void BM_RawServerKeyedRead(benchmark::State& state) { pg_bench_raw_read(state, false); }
void BM_ServerLockedRead(benchmark::State& state) { pg_bench_layer_read(state, 1); }
void BM_RawServerLockedRead(benchmark::State& state) { pg_bench_raw_read(state, true); }
BENCHMARK(BM_ServerKeyedRead);
BENCHMARK(BM_RawServerKeyedRead);
BENCHMARK(BM_ServerLockedRead);
BENCHMARK(BM_RawServerLockedRead);

// Inserts of new keys, 16 to a transaction.
void BM_ServerInsert(benchmark::State& state) {
  pg_bench_company();
  const int h = dbi_open("bench.m", 1, 0, 1);
  // Static because the benchmark library may call this function several times with different
  // iteration counts, and each call must go on with unused keys. The fill used 0 to 19999, so this
  // starts just past them.
  static int next = kRows;
  char row[kLen];
  int i = 0;
  for (auto _ : state) {
    // A transaction opens at turns 0, 16, 32 and so on, and is committed below once the raised
    // counter reaches the next multiple of 16.
    if (i % kPerTransaction == 0 && dbi_beginx() != 0) state.SkipWithError("begin");
    pg_bench_row(row, next++);
    if (dbi_write(h, row, kLen, 1) != 0) state.SkipWithError("insert");
    if (++i % kPerTransaction == 0 && dbi_commitx() != 0) state.SkipWithError("commit");
  }
  // The turn count need not be a multiple of 16: after 20 turns, four rows are still uncommitted
  // here.
  if (i % kPerTransaction != 0) (void)dbi_commitx();
  dbi_close(h, 0);
}
BENCHMARK(BM_ServerInsert);

void BM_RawServerInsert(benchmark::State& state) {
  PGconn* conn = pg_bench_raw();
  // Starts far above the other insert loop's numbers, so the two do not meet on a key.
  static int next = 500'000'000;
  char row[kLen];
  int i = 0;
  for (auto _ : state) {
    if (i % kPerTransaction == 0) PQclear(PQexec(conn, "BEGIN"));
    pg_bench_row(row, next++);
    // The key goes twice, inside the record and as its own column, because the plain statement has
    // nothing to derive cyclor_k1 from the record.
    PQclear(pg_bench_exec(conn, "insert", {std::string(row, kLen), std::string(row, kKey)}, {true, true}));
    if (++i % kPerTransaction == 0) PQclear(PQexec(conn, "COMMIT"));
  }
  if (i % kPerTransaction != 0) PQclear(PQexec(conn, "COMMIT"));
  PQfinish(conn);
}
BENCHMARK(BM_RawServerInsert);

// A row read with lock and rewritten, 16 to a transaction.
void BM_ServerRewrite(benchmark::State& state) {
  pg_bench_company();
  const int h = dbi_open("bench.m", 1, 0, 1);
  char key[kKey + 1], row[kLen];
  int n = 0, i = 0;
  for (auto _ : state) {
    if (i % kPerTransaction == 0 && dbi_beginx() != 0) state.SkipWithError("begin");
    if (dbi_read(h, 1, static_cast<const char*>(pg_bench_next_key(n, key)), 1, 1, row, kLen) < 0)
      state.SkipWithError("missing");
    // Only the last byte changes, cycling through the 26 letters, so the key in the first 10 bytes
    // stays as it was read.
    row[kLen - 1] = static_cast<char>('a' + i % 26);
    if (dbi_rewrt(h, row, kLen, 1) != 0) state.SkipWithError("rewrite");
    if (++i % kPerTransaction == 0 && dbi_commitx() != 0) state.SkipWithError("commit");
  }
  if (i % kPerTransaction != 0) (void)dbi_commitx();
  dbi_close(h, 0);
}
BENCHMARK(BM_ServerRewrite);

void BM_RawServerRewrite(benchmark::State& state) {
  PGconn* conn = pg_bench_raw();
  char key[kKey + 1], row[kLen];
  int n = 0, i = 0;
  for (auto _ : state) {
    if (i % kPerTransaction == 0) PQclear(PQexec(conn, "BEGIN"));
    PGresult* r = pg_bench_exec(conn, "read", {std::string(pg_bench_next_key(n, key), kKey)}, {true});
    if (PQntuples(r) != 1) state.SkipWithError("missing");
    const std::int64_t seq = pg_bench_seq(r);
    std::memcpy(row, PQgetvalue(r, 0, 1), kLen);
    PQclear(r);
    PQclear(pg_bench_exec(conn, "lock", {std::to_string(static_cast<std::int32_t>(seq))}, {false}));
    row[kLen - 1] = static_cast<char>('a' + i % 26);
    // Record and key go as raw bytes, the sequence number as decimal text.
    PQclear(pg_bench_exec(conn, "update", {std::string(row, kLen), std::string(row, kKey), std::to_string(seq)},
                          {true, true, false}));
    // These advisory locks belong to the session and outlast COMMIT, so they are released
    // explicitly. Sending both statements in one string costs a single round trip.
    if (++i % kPerTransaction == 0) PQclear(PQexec(conn, "COMMIT; SELECT pg_advisory_unlock_all()"));
  }
  if (i % kPerTransaction != 0) PQclear(PQexec(conn, "COMMIT; SELECT pg_advisory_unlock_all()"));
  PQfinish(conn);
}
BENCHMARK(BM_RawServerRewrite);

}  // namespace

BENCHMARK_MAIN();
