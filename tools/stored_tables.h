// For tests of the storage and of programs: a company database's tables
// changed behind the process's back (damaged, taken away, held), through a
// connection of the test's own. For the platform's tests too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace fixture {

// A connection of the test's own to the database that holds a table, and
// the table's number in it (0 when it has none).
class TableDatabase {
 public:
  explicit TableDatabase(const std::string& table_path);
  ~TableDatabase();
  TableDatabase(const TableDatabase&) = delete;
  TableDatabase& operator=(const TableDatabase&) = delete;

  bool found() const { return id_ > 0; }
  std::int64_t id() const { return id_; }
  const std::string& file() const { return file_; }
  std::string rows() const { return "t" + std::to_string(id_); }
  const std::string& name() const { return name_; }
  // Runs statements: true when they all worked.
  bool run(const std::string& sql);
  // The same, the word "rows" in them naming the table's rows (and
  // "rows_k1" ... its key indexes), as a test writes them.
  bool run_on_rows(const std::string& sql);
  int changes() const;
  // The first column of a query's first row, -1 when it gives none.
  std::int64_t count(const std::string& sql);
  // The bytes of the first column of a query's first row ("rows" naming
  // the table's rows), "" when it gives none.
  std::string bytes_on_rows(const std::string& sql);
  // Whether the database has an SQLite table of the name.
  bool has(const std::string& table);
  // The names of the database's tables (their paths below its directory)
  // that match a pattern of SQLite's GLOB ("wk/opi*"), in order.
  std::vector<std::string> tables_named(const std::string& pattern);
  // An entry of the table's name in the catalog that no layout of this
  // system reads: true when made.
  bool insert_broken_entry();

 private:
  sqlite3* db_ = nullptr;
  std::string file_;
  std::string name_;
  std::int64_t id_ = 0;
};

// The routines below act on a table of either store: a company that names
// a PostgreSQL server has its tables changed there (tools/server_tables.h).
// TableDatabase and TableHeldElsewhere act on a company database alone.

// Zeroes the stored record of the table's rows that the condition selects
// ("WHERE k1 = CAST('...' AS BLOB)", on the row's columns; every row when
// empty), so that reading them fails as a damaged row does. The count of
// rows changed, -1 when the table could not be changed.
int damage_rows(const std::string& table_path, const std::string& condition = "");

// Makes every insert ("INSERT") or erase ("DELETE") of a table's rows fail
// from now on, as a full disk or damaged pages would refuse it. False when
// the table could not be changed.
bool refuse_changes(const std::string& table_path, const char* change = "INSERT");

// Makes every table made from now on in the database that holds the path
// fail, as a full disk or damaged pages would refuse it. False when that
// could not be done.
bool refuse_new_tables(const std::string& table_path);

// A table that exists but cannot be opened, as a damaged one: its rows are
// put aside under another name, its entry stays, and every statement on it
// fails (-9) until mend_table puts it back as it was. A table that is not
// there gets an entry no layout reads. False when that could not be done.
bool damage_table(const std::string& table_path);
bool mend_table(const std::string& table_path);

// Takes a table away, rows and all, as if it had never been made. False
// when it was not there.
bool remove_table(const std::string& table_path);

// Whether a table of that path exists (opened or not).
bool table_exists(const std::string& table_path);

// Keeps a copy of a table's rows as they are now, to put back later (a test
// that damages rows and then reads them again sound).
bool keep_table_copy(const std::string& table_path);
bool restore_table_copy(const std::string& table_path);

// A table held whole as another user holds it for a clear-down (through
// an open of its database's lock file of its own): while it lives, opening
// the table answers "held" (-6).
class TableHeldElsewhere {
 public:
  explicit TableHeldElsewhere(const std::string& table_path);
  ~TableHeldElsewhere();
  TableHeldElsewhere(const TableHeldElsewhere&) = delete;
  TableHeldElsewhere& operator=(const TableHeldElsewhere&) = delete;
  bool held() const { return fd_ >= 0; }
  void let_go();

 private:
  int fd_ = -1;
};

}  // namespace fixture
