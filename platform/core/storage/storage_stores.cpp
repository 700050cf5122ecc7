// Where a table lies: a table of the company's database, or - when the
// company's directory names a PostgreSQL server - the server's table of
// that name.
#include "platform/core/storage/storage_handle.h"
#include "platform/core/storage/transaction.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_views.h"

namespace storage {

// An ok status with the session left null means the company has no server: the functions below
// then work on table files. Any other status stops them before either store is touched.
int company_server(pg::Session*& session) { return pg::company_session(session); }

// Fills one side of the view, file or server, and points rows at the same table, so that reads
// need not know the store. A view acquired here is given back through release_view.
int acquire_view(const std::string& path, TableView& view) {
  view = TableView{};
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (session) {
    view.server = pg::acquire(*session, path, status);
    view.rows = view.server;
  } else {
    view.file = StoredTable::acquire(path, status);
    view.rows = view.file;
  }
  // The pointer decides, not the status: a view without rows is the failure, and status then tells
  // why.
  return view.rows ? dbstatus::ok : status;
}

// Adds a hold for a copy of the view; each copy then needs a release_view of its own.
void retain_view(const TableView& view) {
  if (view.file) view.file->retain();
  if (view.server) pg::retain(view.server);
}

// The view is emptied after its hold is given back, so a second call on the same view does
// nothing.
void release_view(TableView& view) {
  if (view.file) view.file->release();
  if (view.server) pg::release(view.server);
  view = TableView{};
}

int create_table(const std::string& path, const TableLayout& layout, bool replace) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (!session) {
    // The catalog changes in a transaction of its own.
    status = transaction::before_catalog_change();
    // When the catalog change cannot begin, nothing is created and the caller gets the general
    // error, whatever the status was.
    return status == dbstatus::ok ? StoredTable::create(path, layout, replace) : dbstatus::error;
  }
  const std::string name = pg::table_name_of(path);
  // Asked before the create, since with replace it could otherwise take the place of a table still
  // in use.
  if (pg::is_open(*session, path)) {
    StoredTable::set_last_error("table " + path + " is in use");
    return dbstatus::table_held;
  }
  status = pg::Table::create(*session, name, layout, replace);
  // A duplicate keeps its own status, so a caller can tell a name already taken from a failure;
  // other failures become the general error.
  return status == dbstatus::ok || status == dbstatus::duplicate ? status : dbstatus::error;
}

int drop_table(const std::string& path) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (!session) {
    status = transaction::before_catalog_change();
    return status == dbstatus::ok ? StoredTable::drop(path) : dbstatus::error;
  }
  if (pg::is_open(*session, path)) {
    StoredTable::set_last_error("table " + path + " is in use");
    return dbstatus::table_held;
  }
  status = pg::Table::drop(*session, pg::table_name_of(path));
  // Here missing is the status kept apart: there was no table to drop.
  return status == dbstatus::ok || status == dbstatus::missing ? status : dbstatus::error;
}

int rename_table(const std::string& from, const std::string& to) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (!session) {
    status = transaction::before_catalog_change();
    return status == dbstatus::ok ? StoredTable::rename(from, to) : dbstatus::error;
  }
  // Either name being open refuses the rename, the new one as well as the old.
  if (pg::is_open(*session, from) || pg::is_open(*session, to)) {
    StoredTable::set_last_error("table " + from + " is in use");
    return dbstatus::table_held;
  }
  // Unlike create and drop, the server's status goes back as it is.
  return pg::Table::rename(*session, pg::table_name_of(from), pg::table_name_of(to));
}

int table_exists_at(const std::string& path) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  // A failure to reach the server comes back in the same int as the answer, and says nothing about
  // the table.
  if (status != dbstatus::ok) return status;
  if (!session) return StoredTable::exists(path);
  return pg::Table::exists(*session, pg::table_name_of(path));
}

}  // namespace storage
