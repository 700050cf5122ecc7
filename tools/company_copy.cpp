// Copies of a company's tables between its database and its server.
#include "tools/company_copy.h"

#include <memory>
#include <set>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/stored_table.h"
#include "platform/core/storage/table_places.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_copy.h"
#include "platform/pg/pg_table.h"
#include "platform/pg/pg_views.h"

namespace company_copy {
namespace {

// A table of the company database, given back with the object.
struct FileView {
  storage::StoredTable* table = nullptr;
  ~FileView() {
    if (table) table->release();
  }
};

std::string failed(const std::string& path, const std::string& why) { return path + ": " + why; }

// The tables of the registered definitions, each once (a table may be
// registered under two names: the first one names it on the server).
std::vector<std::string> described_files() {
  std::vector<std::string> paths;
  std::set<std::string> seen;
  for (const auto& d : dictionary::registered_tables()) {
    const std::string path = dictionary::default_path(d);
    if (seen.insert(path).second) paths.push_back(path);
  }
  return paths;
}

// The connection's schema, and the tables it holds already (named by the
// server, qualified and quoted). A company is made in a schema that holds
// none, or whose tables the caller named it to replace: they go, in the
// copy's transaction; the table of layouts is emptied rather than dropped,
// as the session may have seen it. False, with the failure or refusal in
// `out`, else.
bool take_schema(pg::Session& session, const std::string& replace_schema, Outcome& out) {
  pg::Result found;
  if (session.run("WITH held AS (SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n"
                  " ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p'))"
                  " SELECT current_schema(), (SELECT count(*) FROM held),"
                  " (SELECT string_agg(format('%I.%I', current_schema(), relname), ', ') FROM held"
                  "  WHERE relname <> 'cyclor_tables'),"
                  " (SELECT format('%I.cyclor_tables', current_schema()) FROM held WHERE relname = 'cyclor_tables')",
                  {}, found) != 0) {
    out.failure = pg::Session::last_error();
    return false;
  }
  if (found.null(0, 0)) {
    out.failure = "the connection's search path names no schema there is";
    return false;
  }
  out.schema = found.text(0, 0);
  const long long tables = found.number(0, 1);
  if (!replace_schema.empty() && replace_schema != out.schema) {
    out.refused = true;
    out.failure = "the connection's schema is " + out.schema + ", not " + replace_schema;
    return false;
  }
  if (tables == 0) return true;
  if (replace_schema.empty()) {
    out.refused = true;
    out.failure = "schema " + out.schema + " already holds " + std::to_string(tables) + (tables == 1 ? " table" : " tables");
    return false;
  }
  pg::Result done;
  int status = found.null(0, 2) ? 0 : session.run("DROP TABLE " + found.text(0, 2), {}, done);
  if (status == 0 && !found.null(0, 3)) status = session.run("DELETE FROM " + found.text(0, 3), {}, done);
  if (status != 0) out.failure = pg::Session::last_error();
  return status == 0;
}

}  // namespace

std::string refusal_text(const Outcome& refused) {
  return refused.failure + ": nothing changed (--replace-schema " + refused.schema + " replaces its tables)";
}

Outcome to_server(pg::Session& session, const std::string& replace_schema) {
  Outcome out;
  // The company's system keys and tables are its database's until they are there.
  pg::read_table_files(true);
  struct Back {
    ~Back() {
      dbi_close(-1, 0);
      pg::read_table_files(false);
    }
  } back;
  if (session.begin() != 0) {
    out.failure = pg::Session::last_error();
    return out;
  }
  if (!take_schema(session, replace_schema, out)) {
    session.rollback();
    return out;
  }
  for (const std::string& path : described_files()) {
    const int exists = storage::StoredTable::exists(path);
    if (exists < 0) {
      out.failure = failed(path, storage::StoredTable::last_error());
      break;
    }
    if (exists == 0) continue;  // not a table this company has
    const std::string name = pg::table_name_of(path);
    int status = 0;
    FileView file{storage::StoredTable::acquire(path, status)};
    if (!file.table) {
      out.failure = failed(path, storage::StoredTable::last_error());
      break;
    }
    std::unique_ptr<pg::Table> there;
    status = pg::Table::create(session, name, file.table->layout(), false);
    if (status == 0) there = pg::Table::open(session, name, status);
    const long long copied = status == 0 ? pg::copy_rows(*file.table, *there) : status;
    if (copied < 0) {
      out.failure = failed(path, storage::StoredTable::last_error());
      break;
    }
    ++out.tables;
    out.rows += copied;
    out.paths.push_back(path);
  }
  if (!out.failure.empty()) {
    session.rollback();
  } else if (session.commit() != 0) {
    out.failure = pg::Session::last_error();
  }
  return out;
}

Outcome from_server(pg::Session& session) {
  Outcome out;
  // The paths come from the system keys of sysdir.m, which is then closed:
  // it is made anew like the others, in the company's database (made when
  // the company has none).
  const std::vector<std::string> paths = described_files();
  dbi_close(-1, 0);
  const std::string directory = storage::master_directory();
  if (!storage::Database::exists_in(directory) && storage::Database::create(directory) != 0) {
    out.failure = failed(directory, storage::Database::last_error());
    return out;
  }
  for (const std::string& path : paths) {
    int status = 0;
    std::unique_ptr<pg::Table> there = pg::Table::open(session, pg::table_name_of(path), status);
    if (status == -2) continue;  // not a table this company has there
    if (status == 0) status = storage::StoredTable::create(path, there->layout(), true);
    FileView file;
    if (status == 0) file.table = storage::StoredTable::acquire(path, status);
    // Each table's rows in one transaction of the database.
    if (status == 0) status = file.table->database().begin_write();
    long long copied = status == 0 ? pg::copy_rows(*there, *file.table) : status;
    if (file.table && copied >= 0 && (status = file.table->database().commit()) != 0) copied = status;
    if (file.table && copied < 0) file.table->database().rollback();
    if (copied < 0) {
      out.failure = failed(path, storage::StoredTable::last_error());
      break;
    }
    ++out.tables;
    out.rows += copied;
  }
  return out;
}

}  // namespace company_copy
