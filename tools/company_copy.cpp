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

}  // namespace

Outcome to_server(pg::Session& session) {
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
    status = pg::Table::create(session, name, file.table->layout(), true);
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
