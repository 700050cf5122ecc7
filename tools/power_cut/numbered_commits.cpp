// For the power-cut tool's own tests: commits numbered transactions one
// after another to a WAL database, each inserting the rows
// (NUMBER, 1..3), and appends NUMBER to the report file only once its
// commit has returned, as a program reports a document done.
//
//   power_cut_commits DATABASE REPORT TRANSACTIONS SYNCHRONOUS
//
// The database must exist with the table numbered_rows(txn, part, filler)
// and be in WAL mode. SYNCHRONOUS is the setting the run takes (FULL,
// NORMAL, OFF). The WAL is checkpointed every few pages, so a run also
// writes and syncs the database file itself. Status 1 on any SQLite error.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failed(sqlite3* db, const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
  sqlite3_close(db);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DATABASE REPORT TRANSACTIONS SYNCHRONOUS\n", argv[0]);
    return 2;
  }
  const int transactions = std::atoi(argv[3]);
  const std::string settings = std::string("PRAGMA synchronous = ") + argv[4] + "; PRAGMA wal_autocheckpoint = 4";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK)
    return failed(db, "open");
  if (sqlite3_exec(db, settings.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return failed(db, "settings");
  const int report = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (report < 0) return failed(db, "report file");

  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, "INSERT INTO numbered_rows VALUES (?1, ?2, printf('%0400d', ?1))", -1, &insert,
                         nullptr) != SQLITE_OK)
    return failed(db, "prepare");
  for (int number = 1; number <= transactions; ++number) {
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(db, "begin");
    for (int part = 1; part <= 3; ++part) {
      sqlite3_bind_int(insert, 1, number);
      sqlite3_bind_int(insert, 2, part);
      if (sqlite3_step(insert) != SQLITE_DONE) return failed(db, "insert");
      sqlite3_reset(insert);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(db, "commit");
    const std::string line = std::to_string(number) + "\n";
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return failed(db, "report");
  }
  sqlite3_finalize(insert);
  ::close(report);
  return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
