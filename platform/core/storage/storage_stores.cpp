// Where a table lies: a table file at its path, or - when the company's
// directory names a PostgreSQL server - the server's table of that name.
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"
#include "platform/pg/pg_company.h"
#include "platform/pg/pg_views.h"

namespace storage {

int company_server(pg::Session*& session) { return pg::company_session(session); }

int acquire_view(const std::string& path, TableView& view) {
  view = TableView{};
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (session) {
    view.server = pg::acquire(*session, path, status);
    view.rows = view.server;
  } else {
    view.file = TableFile::acquire(path, status);
    view.rows = view.file;
  }
  return view.rows ? dbstatus::ok : status;
}

void retain_view(const TableView& view) {
  if (view.file) view.file->retain();
  if (view.server) pg::retain(view.server);
}

void release_view(TableView& view) {
  if (view.file) view.file->release();
  if (view.server) pg::release(view.server);
  view = TableView{};
}

int create_table(const std::string& path, const TableLayout& layout, bool replace) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (!session) return TableFile::create(path, layout, replace);
  const std::string name = pg::table_name_of(path);
  if (pg::is_open(*session, path)) {
    TableFile::set_last_error("table " + path + " is in use");
    return dbstatus::table_held;
  }
  status = pg::Table::create(*session, name, layout, replace);
  return status == dbstatus::ok || status == dbstatus::duplicate ? status : dbstatus::error;
}

int drop_table(const std::string& path) {
  pg::Session* session = nullptr;
  int status = company_server(session);
  if (status != dbstatus::ok) return status;
  if (!session) return TableFile::drop(path);
  if (pg::is_open(*session, path)) {
    TableFile::set_last_error("table " + path + " is in use");
    return dbstatus::table_held;
  }
  status = pg::Table::drop(*session, pg::table_name_of(path));
  return status == dbstatus::ok || status == dbstatus::missing ? status : dbstatus::error;
}

}  // namespace storage
