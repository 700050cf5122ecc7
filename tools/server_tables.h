// For tests: a table of a company kept on a PostgreSQL server, changed
// behind the programs' back through a connection of the test's own, as
// tools/stored_tables.h changes a table of a company database (and through
// it: its routines take either store).
#pragma once

#include <string>

struct pg_conn;

namespace fixture {

// The directory of the company whose table a path names when that company
// keeps its tables on a server: the nearest directory above the path that
// holds the file "postgresql", below any that holds a company.db. "" when
// it keeps them in its database.
std::string server_company_of(const std::string& table_path);

// The company whose table a path names made the current directory for a
// scope when it keeps its tables on a server: the table calls take the
// tables of the working directory's company there, as its programs do.
class InCompanyOf {
 public:
  explicit InCompanyOf(const std::string& table_path);
  ~InCompanyOf();
  InCompanyOf(const InCompanyOf&) = delete;
  InCompanyOf& operator=(const InCompanyOf&) = delete;

 private:
  std::string before_;  // "" when the directory was not changed
};

class ServerTable {
 public:
  // The table of a path whose company names a server (server_company_of).
  explicit ServerTable(const std::string& table_path);
  ~ServerTable();
  ServerTable(const ServerTable&) = delete;
  ServerTable& operator=(const ServerTable&) = delete;

  // Whether the path's company keeps its tables on a server (and so the
  // routines below are the ones to use), reached or not.
  bool on_server() const { return on_server_; }
  // Whether the server has the table (its layout, whether or not it can be
  // opened).
  bool found();

  // As the routines of stored_tables.h; the condition of damage_rows is
  // evaluated, in SQLite's words, on a copy of the rows' seq, record and
  // key columns (k1 ...) named "rows".
  int damage_rows(const std::string& condition);
  bool refuse_changes(const char* change);
  bool refuse_new_tables();
  bool damage();
  bool mend();
  bool remove();
  bool keep_copy();
  bool restore_copy();

 private:
  bool run(const std::string& sql);
  bool has_relation(const std::string& name);

  bool on_server_ = false;
  pg_conn* conn_ = nullptr;
  std::string name_;  // the table's name on the server
};

}  // namespace fixture
