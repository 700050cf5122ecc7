// Tables of a company database changed behind the process's back, for tests;
// a company on a server has its own routines (server_tables.cpp).
#include "tools/stored_tables.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <regex>

#include "platform/core/storage/database.h"
#include "platform/core/storage/storage_locks.h"
#include "platform/core/storage/table_places.h"
#include "tools/server_tables.h"

namespace fixture {

TableDatabase::TableDatabase(const std::string& table_path) {
  storage::TablePlace place;
  if (storage::place_of(table_path, place) != 0) return;
  name_ = place.name;
  file_ = place.directory + "/" + storage::Database::kFileName;
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT id FROM cyclor_tables WHERE name = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name_.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) id_ = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
}

TableDatabase::~TableDatabase() { sqlite3_close(db_); }

bool TableDatabase::run(const std::string& sql) {
  return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool TableDatabase::run_on_rows(const std::string& sql) {
  return run(std::regex_replace(sql, std::regex("\\brows(?=\\b|_k)"), rows()));
}

int TableDatabase::changes() const { return sqlite3_changes(db_); }

std::int64_t TableDatabase::count(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::int64_t n = -1;
  if (db_ && sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

std::string TableDatabase::bytes_on_rows(const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  const std::string text = std::regex_replace(sql, std::regex("\\brows(?=\\b|_k)"), rows());
  if (db_ && sqlite3_prepare_v2(db_, text.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
  sqlite3_finalize(st);
  return out;
}

bool TableDatabase::insert_broken_entry() {
  sqlite3_stmt* st = nullptr;
  bool done = false;
  if (db_ && sqlite3_prepare_v2(db_,
                                "INSERT INTO cyclor_tables VALUES ((SELECT coalesce(max(id), 0) + 1 FROM cyclor_tables),"
                                " ?1, 8, '', 'damaged')",
                                -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, name_.c_str(), -1, SQLITE_TRANSIENT);
    done = sqlite3_step(st) == SQLITE_DONE;
  }
  sqlite3_finalize(st);
  if (done) id_ = sqlite3_last_insert_rowid(db_);
  return done;
}

bool TableDatabase::has(const std::string& table) {
  sqlite3_stmt* st = nullptr;
  bool there = false;
  if (db_ && sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &st,
                                nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    there = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return there;
}

std::vector<std::string> TableDatabase::tables_named(const std::string& pattern) {
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, "SELECT name FROM cyclor_tables WHERE name GLOB ?1 ORDER BY name", -1, &st,
                                nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  return names;
}

// Zeroes the stored record of the table's rows that the condition selects
// ("WHERE k1 = CAST('...' AS BLOB)", on the row's columns; every row when
// empty), so that reading them fails as a damaged row does. The count of
// rows changed, -1 when the table could not be changed.
int damage_rows(const std::string& table_path, const std::string& condition) {
  if (ServerTable server(table_path); server.on_server()) return server.damage_rows(condition);
  TableDatabase db(table_path);
  if (!db.found()) return -1;
  return db.run_on_rows("UPDATE rows SET record = x'00'" + (condition.empty() ? "" : " " + condition)) ? db.changes()
                                                                                                   : -1;
}

// Makes every insert ("INSERT") or erase ("DELETE") of a table's rows fail
// from now on, as a full disk or damaged pages would refuse it. False when
// the table could not be changed.
bool refuse_changes(const std::string& table_path, const char* change) {
  if (ServerTable server(table_path); server.on_server()) return server.refuse_changes(change);
  TableDatabase db(table_path);
  return db.found() && db.run("CREATE TRIGGER cyclor_test_refusal_" + db.rows() + "_" + change + " BEFORE " +
                              change + " ON " + db.rows() + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

bool refuse_new_tables(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.refuse_new_tables();
  TableDatabase db(table_path);
  return !db.file().empty() && db.run("CREATE TRIGGER IF NOT EXISTS cyclor_test_refusal_of_tables BEFORE INSERT ON"
                                      " cyclor_tables BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

// A table that exists but cannot be opened, as a damaged one: its rows are
// put aside under another name, its entry stays, and every statement on it
// fails (-9) until mend_table puts it back as it was. False when the table
// is not there or could not be changed.
// A table that is there is damaged by putting its rows aside; one that is
// not gets an entry in the catalog that is no layout of this system.
bool damage_table(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.damage();
  TableDatabase db(table_path);
  if (db.found()) return db.run("ALTER TABLE " + db.rows() + " RENAME TO " + db.rows() + "_damaged");
  if (db.file().empty()) return false;
  return db.insert_broken_entry();
}

bool mend_table(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.mend();
  TableDatabase db(table_path);
  if (db.found() && db.has(db.rows() + "_damaged"))
    return db.run("ALTER TABLE " + db.rows() + "_damaged RENAME TO " + db.rows());
  return db.found() && db.run("DELETE FROM cyclor_tables WHERE id = " + std::to_string(db.id()) + " AND keys = 'damaged'");
}

bool remove_table(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.remove();
  TableDatabase db(table_path);
  if (!db.found()) return false;
  const std::string rows = db.rows();
  return db.run("BEGIN IMMEDIATE; DROP TABLE IF EXISTS " + rows + "; DROP TABLE IF EXISTS " + rows +
                "_damaged; DELETE FROM cyclor_tables WHERE id = " + rows.substr(1) + "; COMMIT");
}

// Whether a table of that path exists (opened or not).
bool table_exists(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.found();
  return TableDatabase(table_path).found();
}

// Keeps a copy of a table's rows as they are now, to put back later (a test
// that damages rows and then reads them again sound).
bool keep_table_copy(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.keep_copy();
  TableDatabase db(table_path);
  return db.found() &&
         db.run("DROP TABLE IF EXISTS " + db.rows() + "_kept; CREATE TABLE " + db.rows() + "_kept AS SELECT * FROM " +
                db.rows());
}

bool restore_table_copy(const std::string& table_path) {
  if (ServerTable server(table_path); server.on_server()) return server.restore_copy();
  TableDatabase db(table_path);
  if (!db.found() || !db.has(db.rows() + "_kept")) return false;
  if (db.has(db.rows() + "_damaged") && !db.run("ALTER TABLE " + db.rows() + "_damaged RENAME TO " + db.rows()))
    return false;
  return db.run("BEGIN IMMEDIATE; DELETE FROM " + db.rows() + "; INSERT INTO " + db.rows() + " SELECT * FROM " +
                db.rows() + "_kept; DROP TABLE " + db.rows() + "_kept; COMMIT");
}

TableHeldElsewhere::TableHeldElsewhere(const std::string& table_path) {
  TableDatabase db(table_path);
  if (!db.found()) return;
  fd_ = ::open((db.file() + storage::Database::kLockSuffix).c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ >= 0 && !storage::locks::hold_exclusive(fd_, storage::lock_base(db.id()))) let_go();
}

TableHeldElsewhere::~TableHeldElsewhere() { let_go(); }

void TableHeldElsewhere::let_go() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace fixture
