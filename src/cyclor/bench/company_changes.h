// For the benchmarks' floors: a company database copied as a run found it,
// what the run changed in it table by table (the rows it inserted, rewrote
// and erased), and those changes made again by bare SQLite on a copy, in
// the same database file with the program's durability settings (WAL,
// synchronous FULL).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace company_changes {

[[noreturn]] inline void fail(const std::string& what, sqlite3* db) {
  std::fprintf(stderr, "floor: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "no connection");
  std::exit(1);
}

// A connection of the benchmark's own to a company database, with the
// program's settings: WAL (the database's own) and synchronous FULL, or
// NORMAL where a figure compares the two.
class Connection {
 public:
  explicit Connection(const std::string& file, const char* synchronous = "FULL") {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) fail(file, db_);
    run(std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") + synchronous);
  }
  ~Connection() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }
  void run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql, db_);
  }
  // A statement prepared once, finalized with the connection.
  sqlite3_stmt* prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) fail(sql, db_);
    statements_.push_back(st);
    return st;
  }

 private:
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

// A page-for-page copy of a company database as it stands (its log
// included), in WAL as the program keeps it.
inline void copy_database(const std::string& from, const std::string& to) {
  sqlite3* source = nullptr;
  sqlite3* copy = nullptr;
  if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail(from, source);
  if (sqlite3_open(to.c_str(), &copy) != SQLITE_OK) fail(to, copy);
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) fail("copy of " + from, copy);
  if (sqlite3_backup_finish(backup) != SQLITE_OK) fail("copy of " + from, copy);
  if (sqlite3_exec(copy, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) != SQLITE_OK) fail(to, copy);
  sqlite3_close(copy);
  sqlite3_close(source);
}

// A row as stored: its number, its record and its key columns.
struct Row {
  std::int64_t seq = 0;
  std::vector<std::string> columns;  // record, k1 ... kn
};

// What a run changed in one table: its rows inserted (in the order of
// their numbers), rewritten (each as it stood before and after, and
// whether a key column changed) and erased.
struct TableChanges {
  std::string name;   // the table's path name ("op/ophead.m")
  std::string rows;   // its rows' SQLite table ("t12")
  int keys = 0;
  std::vector<Row> inserted;
  std::vector<Row> before, after;
  std::vector<bool> keys_changed;
  std::vector<std::int64_t> erased;
  bool empty() const { return inserted.empty() && after.empty() && erased.empty(); }
};

// The rows a query gives: each row's number, then its stored columns.
inline std::vector<Row> rows_of(sqlite3_stmt* st, int columns) {
  std::vector<Row> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Row& row = rows.emplace_back();
    row.seq = sqlite3_column_int64(st, 0);
    for (int c = 1; c <= columns; ++c)
      row.columns.emplace_back(static_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
  }
  return rows;
}

// What a run changed: the tables of the database after it against the
// same tables of the copy made before it, the tables it left alone left
// out. Tables the run made or dropped are counted in `tables_made`.
struct RunChanges {
  std::vector<TableChanges> tables;
  int tables_made = 0;
  const TableChanges* table(const std::string& name) const {
    for (const TableChanges& t : tables)
      if (t.name == name) return &t;
    return nullptr;
  }
};

inline RunChanges changes_of_run(const std::string& found, const std::string& after) {
  Connection now(after);
  now.run("ATTACH DATABASE '" + found + "' AS found");
  std::map<std::string, std::int64_t> before_catalog;
  sqlite3_stmt* catalog = now.prepare("SELECT name, id FROM found.cyclor_tables");
  while (sqlite3_step(catalog) == SQLITE_ROW)
    before_catalog[reinterpret_cast<const char*>(sqlite3_column_text(catalog, 0))] = sqlite3_column_int64(catalog, 1);
  RunChanges changes;
  sqlite3_stmt* tables = now.prepare("SELECT name, id FROM main.cyclor_tables ORDER BY id");
  int still_there = 0;
  while (sqlite3_step(tables) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
    const std::int64_t id = sqlite3_column_int64(tables, 1);
    const auto was = before_catalog.find(name);
    if (was == before_catalog.end() || was->second != id) {
      ++changes.tables_made;
      continue;
    }
    ++still_there;
    TableChanges table;
    table.name = name;
    table.rows = "t" + std::to_string(id);
    const int columns = sqlite3_column_count(now.prepare("SELECT * FROM " + table.rows)) - 1;
    table.keys = columns - 1;
    const std::string a = "main." + table.rows, b = "found." + table.rows;
    table.inserted = rows_of(
        now.prepare("SELECT * FROM " + a + " n WHERE NOT EXISTS (SELECT 1 FROM " + b + " o WHERE o.seq = n.seq) ORDER BY seq"),
        columns);
    const std::string rewritten = " FROM " + a + " n JOIN " + b + " o ON o.seq = n.seq WHERE o.record != n.record ORDER BY n.seq";
    table.before = rows_of(now.prepare("SELECT o.*" + rewritten), columns);
    table.after = rows_of(now.prepare("SELECT n.*" + rewritten), columns);
    for (std::size_t n = 0; n < table.after.size(); ++n) {
      bool changed = false;
      for (int k = 1; k < columns; ++k) changed |= table.before[n].columns[k] != table.after[n].columns[k];
      table.keys_changed.push_back(changed);
    }
    sqlite3_stmt* erased = now.prepare("SELECT seq FROM " + b + " o WHERE NOT EXISTS (SELECT 1 FROM " + a +
                                       " n WHERE n.seq = o.seq) ORDER BY seq");
    while (sqlite3_step(erased) == SQLITE_ROW) table.erased.push_back(sqlite3_column_int64(erased, 0));
    if (!table.empty()) changes.tables.push_back(std::move(table));
  }
  changes.tables_made += static_cast<int>(before_catalog.size()) - still_there;
  return changes;
}

// A table's changes made again by bare SQLite: its prepared insert, the
// rewrites of the record alone (keys kept) or of every column, the erase.
class TableWriter {
 public:
  TableWriter(Connection& db, const TableChanges& table) {
    std::string columns = "record", values = "?1", assignments = "record = ?1";
    for (int k = 1; k <= table.keys; ++k) {
      columns += ", k" + std::to_string(k);
      values += ", ?" + std::to_string(k + 1);
      assignments += ", k" + std::to_string(k) + " = ?" + std::to_string(k + 1);
    }
    insert_ = db.prepare("INSERT INTO " + table.rows + "(" + columns + ") VALUES (" + values + ")");
    update_ = db.prepare("UPDATE " + table.rows + " SET " + assignments + " WHERE seq = ?" + std::to_string(table.keys + 2));
    update_record_ = db.prepare("UPDATE " + table.rows + " SET record = ?1 WHERE seq = ?2");
    erase_ = db.prepare("DELETE FROM " + table.rows + " WHERE seq = ?1");
    db_ = db.db();
  }
  void insert(const Row& row) {
    bind(insert_, row, row.columns.size());
    step(insert_);
  }
  void rewrite(const Row& row, bool keys_changed) {
    sqlite3_stmt* st = keys_changed ? update_ : update_record_;
    const std::size_t columns = keys_changed ? row.columns.size() : 1;
    bind(st, row, columns);
    sqlite3_bind_int64(st, static_cast<int>(columns) + 1, row.seq);
    step(st);
  }
  void erase(std::int64_t seq) {
    sqlite3_bind_int64(erase_, 1, seq);
    step(erase_);
  }

 private:
  static void bind(sqlite3_stmt* st, const Row& row, std::size_t columns) {
    for (std::size_t c = 0; c < columns; ++c)
      sqlite3_bind_blob(st, static_cast<int>(c) + 1, row.columns[c].data(), static_cast<int>(row.columns[c].size()),
                        SQLITE_STATIC);
  }
  void step(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) fail("a floor's change", db_);
    sqlite3_reset(st);
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* update_record_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

// The share of a run's rows of one kind that falls to its document n of
// `documents`: rows [n * size / documents, (n + 1) * size / documents).
inline std::pair<std::size_t, std::size_t> share(std::size_t size, std::size_t n, std::size_t documents) {
  return {n * size / documents, (n + 1) * size / documents};
}

// A table's changes made again, as the documents of a run of `documents`
// made them: document n inserts and erases its share of the rows; rows
// rewritten at least once a document (the standard order each advanced)
// are shared out as well, each written as the run left it; fewer rows
// rewritten (a series record, a stock row, a balance that every document
// changes) are each rewritten by every document, as they stood after the
// run and before it by turns, so that each rewrite changes the row's bytes
// as the run's did.
inline void make_document(TableWriter& writer, const TableChanges& table, std::size_t n, std::size_t documents) {
  for (auto [i, end] = share(table.inserted.size(), n, documents); i < end; ++i) writer.insert(table.inserted[i]);
  if (table.after.size() >= documents) {
    for (auto [i, end] = share(table.after.size(), n, documents); i < end; ++i)
      writer.rewrite(table.after[i], table.keys_changed[i]);
  } else {
    const std::vector<Row>& take = n % 2 ? table.before : table.after;
    for (std::size_t i = 0; i < take.size(); ++i) writer.rewrite(take[i], table.keys_changed[i]);
  }
  for (auto [i, end] = share(table.erased.size(), n, documents); i < end; ++i) writer.erase(table.erased[i]);
}

}  // namespace company_changes
