// The company's session and the process's shared views of its server tables.
#include "platform/pg/pg_views.h"

#include <limits.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_failure.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_company.h"

namespace pg {
namespace {

struct ServerView {
  std::unique_ptr<Table> table;
  int users = 0;
};

std::map<std::string, ServerView>& server_views() {
  static std::map<std::string, ServerView> open;
  return open;
}

bool& views_read_files() {
  static bool files = false;
  return files;
}

// What the company's file "postgresql" said, held for the working
// directory it was read in: the company's store does not change under a
// running process, which reads its file once rather than at each
// transaction and each table's open. A refused file is read again.
struct CompanyChoice {
  std::string directory;  // "" none held
  std::string connection;
};

CompanyChoice& held_choice() {
  static CompanyChoice held;
  return held;
}

std::string working_directory() {
  char path[PATH_MAX];
  return ::getcwd(path, sizeof path) ? path : "";
}

// A view's key: the session's server and schema, and the table's name.
std::string server_view_key(const Session& session, const std::string& name) { return session.connection() + '\n' + name; }

}  // namespace

int company_session(Session*& session) {
  session = nullptr;
  if (views_read_files()) return dbstatus::ok;
  CompanyChoice& held = held_choice();
  const std::string directory = working_directory();
  if (directory.empty() || directory != held.directory) {
    held = CompanyChoice{};
    std::string connection;
    if (company_server(".", connection) != 0) {
      Session::set_last_error(connection);
      storage::note_failure(connection);
      return dbstatus::damaged;
    }
    held = {directory, connection};
  }
  if (held.connection.empty()) return dbstatus::ok;
  session = Session::of(held.connection);
  return session ? dbstatus::ok : dbstatus::damaged;
}

void read_table_files(bool files) {
  views_read_files() = files;
  held_choice() = CompanyChoice{};  // the copy is how a company's store changes
}

Table* acquire(Session& session, const std::string& path, int& status) {
  const std::string name = table_name_of(path);
  if (name.empty()) {
    Session::set_last_error("table " + path + " cannot be named on the PostgreSQL server");
    status = dbstatus::error;
    return nullptr;
  }
  const std::string key = server_view_key(session, name);
  ServerView& view = server_views()[key];
  if (!view.table) {
    view.table = Table::open(session, name, status);
    if (!view.table) {
      server_views().erase(key);
      // A failure of the server names the table it could not open.
      if (status != dbstatus::missing) Session::set_last_error("table " + path + ": " + Session::last_error());
      return nullptr;
    }
  }
  ++view.users;
  status = dbstatus::ok;
  return view.table.get();
}

void retain(Table* table) {
  for (auto& [key, view] : server_views())
    if (view.table.get() == table) ++view.users;
}

void release(Table* table) {
  if (!table) return;
  for (auto found = server_views().begin(); found != server_views().end(); ++found) {
    if (found->second.table.get() != table) continue;
    if (--found->second.users == 0) server_views().erase(found);
    return;
  }
}

bool is_open(const Session& session, const std::string& path) {
  return server_views().count(server_view_key(session, table_name_of(path))) != 0;
}

int apart(Session& company, const std::string& name, const std::function<int(storage::TableRows&)>& steps) {
  Session* own = company.beside();
  if (!own) return dbstatus::damaged;
  return own->atomically([&] {
    Result taken;
    // Keyed by the schema too: companies that share a database by schema
    // never wait on each other.
    int status = own->run("SELECT pg_advisory_xact_lock(hashtext(coalesce(current_schema(), '') || '.' || $1))", {{name}}, taken);
    if (status != dbstatus::ok) return status;
    std::unique_ptr<Table> table = Table::open(*own, name, status);
    return table ? steps(*table) : status;
  });
}

void forget_inherited() {
  for (auto& [name, view] : server_views()) (void)view.table.release();
  server_views().clear();
}

}  // namespace pg

void dbi_late_inserts(int handle) {
  const storage::Handle* h = storage::handle_of(handle);
  if (h && h->server) h->server->answer_inserts_late();
}
