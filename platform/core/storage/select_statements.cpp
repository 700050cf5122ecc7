// The statement calls on table files and on the company's server
// (select_statements.h).
#include "platform/core/storage/select_statements.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_columns.h"
#include "platform/pg/pg_select.h"
#include "platform/pg/pg_session.h"
#include "platform/pg/pg_table.h"

using namespace storage;

namespace {

// How db_col_read gives a column of a dictionary type.
enum class select_stmt_value { none, text, integer, real };

select_stmt_value select_stmt_value_of(int type) {
  switch (type) {
    case 1: case 61: return select_stmt_value::text;
    case 5: case 6: case 12: case 60: case 62: return select_stmt_value::real;
    case 2: case 3: case 4: case 7: case 8: case 9: case 10: case 11: case 50: case 51: case 52: case 53:
    case 54: case 55: case 56: case 57: case 58: case 59:
      return select_stmt_value::integer;
    default: return select_stmt_value::none;
  }
}

struct select_stmt_column {
  const DbColumn* column = nullptr;
  char* buffer = nullptr;
  int* indicator = nullptr;
};

struct select_stmt_state {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  std::map<std::string, std::string> views;    // database file and table -> view name
  std::map<std::string, std::string> schemas;  // database file -> its attached schema
  // Kept open while attached: their table holds stay shared, so no
  // clear-down or drop changes a table the statement reads.
  std::vector<StoredTable*> files;
  // Set once a table on the company's server is named: the statement then
  // runs there, and names no table file.
  std::unique_ptr<pg::Select> server;
  std::vector<select_stmt_column> columns;     // by result column, from 0
  int first_step = 0;                        // of DBExecute, given at the first fetch
  bool caller_text = false;                  // a caller's text is prepared or run: reads only
};

// What a caller's text may do: select, read and call functions. Anything
// else (attach, pragma, a change, a transaction) is refused as the text is
// prepared; the layer's own attaches and views are made outside it.
int select_stmt_authorizer(void* state, int action, const char*, const char*, const char*, const char*) {
  if (!static_cast<select_stmt_state*>(state)->caller_text) return SQLITE_OK;
  return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION ? SQLITE_OK : SQLITE_DENY;
}

int select_stmt_failure(const std::string& text) {
  StoredTable::set_last_error(text);
  return leave(dbstatus::error);
}

int select_stmt_sqlite_failure(const select_stmt_state& s, const char* what) {
  return select_stmt_failure(std::string("statement: ") + what + ": " + sqlite3_errmsg(s.db));
}

// Appends a line to the trace file the environment names, if any.
void select_stmt_trace(const std::string& line) {
  const char* path = std::getenv("CYCLOR_SQL_TRACE");
  if (!path || !*path) return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  // A trace that cannot be written loses a line; the statement goes on.
  if (::write(fd, text.data(), text.size()) < 0) StoredTable::set_last_error("statement trace not written");
  ::close(fd);
}

// cyclor_column(record, type, offset, length): the column read from the
// record as db_col_read reads it; null when the record is too short.
void select_stmt_column_function(sqlite3_context* context, int, sqlite3_value** args) {
  DbColumn column;
  column.type = sqlite3_value_int(args[1]);
  column.offset = sqlite3_value_int(args[2]);
  column.length = sqlite3_value_int(args[3]);
  const int size = sqlite3_value_bytes(args[0]);
  const void* record = sqlite3_value_blob(args[0]);
  if (!record || column.offset < 0 || column.length < 0 || column.offset + column.length > size) {
    sqlite3_result_null(context);
    return;
  }
  std::vector<char> value(static_cast<std::size_t>(column.length) + 9, '\0');
  if (db_col_read(&column, record, value.data()) < 0) {
    sqlite3_result_null(context);
    return;
  }
  switch (select_stmt_value_of(column.type)) {
    case select_stmt_value::text: sqlite3_result_text(context, value.data(), -1, SQLITE_TRANSIENT); return;
    case select_stmt_value::integer: {
      std::int32_t n = 0;
      std::memcpy(&n, value.data(), sizeof n);
      sqlite3_result_int(context, n);
      return;
    }
    case select_stmt_value::real: {
      double d = 0;
      std::memcpy(&d, value.data(), sizeof d);
      sqlite3_result_double(context, d);
      return;
    }
    case select_stmt_value::none: sqlite3_result_null(context); return;
  }
}

// A path as a file URI, opened read-only.
std::string select_stmt_uri(const std::string& path) {
  static const char* const hex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += hex[u >> 4];
      uri += hex[u & 15];
    }
  }
  return uri + "?mode=ro";
}

struct select_stmt_view_column {
  const DbColumn* column;
  select_stmt_value value;
};

// The described columns a statement's view gives: each that lies inside
// the record, has a plain name (once) and a known type.
std::vector<select_stmt_view_column> select_stmt_view_columns(const DbTable& description, int record_length) {
  std::vector<select_stmt_view_column> columns;
  std::set<std::string> names;
  for (const DbColumn& c : description.columns) {
    const select_stmt_value value = select_stmt_value_of(c.type);
    if (value == select_stmt_value::none || !pg::valid_identifier(c.name) || !names.insert(c.name).second) continue;
    if (c.offset < 0 || c.length < 0 || c.offset + c.length > record_length) continue;
    columns.push_back({&c, value});
  }
  return columns;
}

// The view's select over the attached rows: the described columns and the
// row's sequence and key bytes, which order its rows as the keyed reads do.
std::string select_stmt_view(const std::string& view, const std::string& schema, const std::string& rows,
                             const DbTable& description, const TableLayout& layout) {
  std::string items;
  for (const auto& [c, value] : select_stmt_view_columns(description, layout.record_length)) {
    items += items.empty() ? "" : ", ";
    items += "cyclor_column(record, " + std::to_string(c->type) + ", " + std::to_string(c->offset) + ", " +
             std::to_string(c->length) + ")";
    if (value == select_stmt_value::text) items += " collate rtrim";
    items += " as " + pg::quoted(c->name);
  }
  if (items.empty()) return "";
  items += ", seq as \"cyclor_seq\"";
  for (std::size_t k = 1; k <= layout.keys.size(); ++k) {
    items += ", k" + std::to_string(k) + " as \"cyclor_k" + std::to_string(k) + "\"";
  }
  return "create temp view " + pg::quoted(view) + " as select " + items + " from " + pg::quoted(schema) + "." + rows;
}

select_stmt_state* select_stmt_of(void* statement) { return static_cast<select_stmt_state*>(statement); }

int select_stmt_exec(select_stmt_state& s, const std::string& text, const std::string& bound, const char* what) {
  s.caller_text = false;
  sqlite3_stmt* step = nullptr;
  int rc = sqlite3_prepare_v2(s.db, text.c_str(), -1, &step, nullptr);
  if (rc == SQLITE_OK && !bound.empty()) rc = sqlite3_bind_text(step, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) rc = sqlite3_step(step) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
  const int status = rc == SQLITE_OK ? dbstatus::ok : select_stmt_sqlite_failure(s, what);
  sqlite3_finalize(step);
  return status;
}

// The statement a value is bound to, or null (-1) before a text is prepared.
select_stmt_state* select_stmt_for_value(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (s && s->select) return s;
  select_stmt_failure("statement: a value bound before a text was prepared");
  return nullptr;
}

int select_stmt_bound(const select_stmt_state& s, int position, const char* kind, int rc) {
  if (rc != SQLITE_OK) return select_stmt_sqlite_failure(s, "value not bound");
  select_stmt_trace("bind " + std::to_string(position) + ": " + kind);
  return leave(dbstatus::ok);
}

// A value bound by position: on the server as the text it reads there.
template <class SqliteBind>
int select_stmt_bind(void* statement, int position, const char* kind, std::string server_text, SqliteBind bind) {
  if (select_stmt_state* s = select_stmt_of(statement); s && s->server) {
    std::string error;
    if (s->server->bind(position, std::move(server_text), error) != 0) return select_stmt_failure(error);
    select_stmt_trace("bind " + std::to_string(position) + ": " + kind);
    return leave(dbstatus::ok);
  }
  select_stmt_state* s = select_stmt_for_value(statement);
  if (!s) return dbstatus::error;
  return select_stmt_bound(*s, position, kind, bind(s->select));
}

pg::SelectColumn::Kind select_stmt_server_kind(select_stmt_value value) {
  switch (value) {
    case select_stmt_value::integer: return pg::SelectColumn::integer;
    case select_stmt_value::real: return pg::SelectColumn::real;
    default: return pg::SelectColumn::text;
  }
}

// A table on the company's server: its view on the statement's own
// connection, which sees what is committed there.
const char* select_stmt_server_table(select_stmt_state& s, const Handle& h, const DbTable& description) {
  if (!s.files.empty()) {
    return select_stmt_failure("statement: " + h.path + " lies on the server, its other tables in files"), nullptr;
  }
  pg::Session* company = nullptr;
  if (company_server(company) != dbstatus::ok || !company) {
    return select_stmt_failure("statement: " + h.path + ": the company's server cannot be used"), nullptr;
  }
  // The run transaction sees its own changes and its own snapshot; the
  // statement would see neither.
  if (company->in_transaction()) {
    return select_stmt_failure("statement: " + h.path + " is read in the run transaction"), nullptr;
  }
  std::string error;
  if (!s.server && !(s.server = pg::Select::connect(company->connection(), error))) {
    return select_stmt_failure(error), nullptr;
  }
  std::vector<pg::SelectColumn> columns;
  for (const auto& [c, value] : select_stmt_view_columns(description, h.server->layout().record_length)) {
    columns.push_back({c->name, select_stmt_server_kind(value), c->offset, c->length});
  }
  const char* view = s.server->view_of(h.server->name(), columns, error);
  if (!view) return select_stmt_failure(error), nullptr;
  leave(dbstatus::ok);
  return view;
}

// A server statement's step: 0, or -1 with its reason.
int select_stmt_server_step(int rc, const std::string& error) {
  return rc == 0 ? leave(dbstatus::ok) : select_stmt_failure(error);
}

}  // namespace

int DBAllocStmt(void** statement) {
  if (!statement) return select_stmt_failure("statement: nowhere to put it");
  *statement = nullptr;
  auto* s = new select_stmt_state;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_MEMORY;
  if (sqlite3_open_v2(":memory:", &s->db, flags, nullptr) != SQLITE_OK ||
      sqlite3_create_function(s->db, "cyclor_column", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                              select_stmt_column_function, nullptr, nullptr) != SQLITE_OK) {
    const std::string error = s->db ? sqlite3_errmsg(s->db) : "out of memory";
    DBFreeResults(s);
    return select_stmt_failure("statement: no connection: " + error);
  }
  sqlite3_busy_timeout(s->db, 5000);
  sqlite3_set_authorizer(s->db, select_stmt_authorizer, s);
  *statement = s;
  return leave(dbstatus::ok);
}

int DBDriverType(void*) { return kStatementDriver; }

int DBIsStatementTablefd(int handle) {
  const Handle* h = handle_of(handle);
  return h && (h->file || h->server) ? 1 : 0;
}

const char* DBStatementTable(void* statement, int handle, const DbTable* description) {
  select_stmt_state* s = select_stmt_of(statement);
  const Handle* h = handle_of(handle);
  if (!s || !h || !description) return select_stmt_failure("statement: no such table open"), nullptr;
  if (h->server) return select_stmt_server_table(*s, *h, *description);
  if (!h->file) return select_stmt_failure("statement: no such table open"), nullptr;
  if (s->server) {
    return select_stmt_failure("statement: " + h->path + " is a table file, its other tables on the server"), nullptr;
  }
  // The run transaction's reads see their own changes and one snapshot of
  // the database; the statement would see neither. A work table is the
  // process's own.
  if (h->file->is_private()) {
    return select_stmt_failure("statement: " + h->path + " is a work table of this run"), nullptr;
  }
  if (h->file->uncommitted_changes() > 0) {
    return select_stmt_failure("statement: " + h->path + " has changes not yet committed"), nullptr;
  }
  // While the run writes the database nobody else commits to it, so what
  // the statement reads of a table the run has not changed is what the run
  // reads; a snapshot of the run's may be older than what others committed.
  if (dbi_in_transaction() && h->file->database().txn() == Database::Txn::read) {
    return select_stmt_failure("statement: " + h->path + " is read in the run transaction's snapshot"), nullptr;
  }
  const std::string& file = h->file->database().file();
  const std::string key = file + "\n" + h->file->rows_name();
  if (const auto known = s->views.find(key); known != s->views.end()) {
    return leave(dbstatus::ok), known->second.c_str();
  }
  std::string schema;
  if (const auto attached = s->schemas.find(file); attached != s->schemas.end()) {
    schema = attached->second;
  } else {
    const int limit = sqlite3_limit(s->db, SQLITE_LIMIT_ATTACHED, -1);
    if (static_cast<int>(s->schemas.size()) >= limit) {
      return select_stmt_failure("statement: more than " + std::to_string(limit) + " databases"), nullptr;
    }
    schema = "d" + std::to_string(s->schemas.size() + 1);
    if (select_stmt_exec(*s, "attach database ? as " + pg::quoted(schema), select_stmt_uri(file), "attach") != 0) {
      return nullptr;
    }
    s->schemas.emplace(file, schema);
  }
  const std::string view = "v" + std::to_string(s->views.size() + 1);
  const std::string create = select_stmt_view(view, schema, h->file->rows_name(), *description, h->file->layout());
  if (create.empty()) return select_stmt_failure("statement: " + h->path + " has no column to read"), nullptr;
  if (select_stmt_exec(*s, create, "", "view") != 0) return nullptr;
  h->file->retain();
  s->files.push_back(h->file);
  leave(dbstatus::ok);
  return s->views.emplace(key, pg::quoted(view)).first->second.c_str();
}

int DBPrepare(void* statement, const char* text) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s || !text) return select_stmt_failure("statement: nothing to prepare");
  sqlite3_finalize(s->select);
  s->select = nullptr;
  s->columns.clear();
  select_stmt_trace(std::string("prepare: ") + text);
  if (s->server) {
    std::string error;
    return select_stmt_server_step(s->server->prepare(text, error), error);
  }
  s->caller_text = true;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(s->db, text, -1, &s->select, &tail) != SQLITE_OK || !s->select) {
    sqlite3_finalize(s->select);
    s->select = nullptr;
    return select_stmt_sqlite_failure(*s, "text refused");
  }
  while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
  if ((tail && *tail) || !sqlite3_stmt_readonly(s->select) || sqlite3_column_count(s->select) == 0) {
    sqlite3_finalize(s->select);
    s->select = nullptr;
    return select_stmt_failure("statement: only one select is run");
  }
  return leave(dbstatus::ok);
}

int DBBindText(void* statement, int position, const char* text) {
  return select_stmt_bind(statement, position, "text", text ? text : "", [&](sqlite3_stmt* select) {
    return sqlite3_bind_text(select, position, text ? text : "", -1, SQLITE_TRANSIENT);
  });
}

int DBBindInteger(void* statement, int position, long value) {
  return select_stmt_bind(statement, position, "integer", std::to_string(value),
                          [&](sqlite3_stmt* select) { return sqlite3_bind_int64(select, position, value); });
}

int DBBindReal(void* statement, int position, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return select_stmt_bind(statement, position, "double", text,
                          [&](sqlite3_stmt* select) { return sqlite3_bind_double(select, position, value); });
}

// Dates lie in the views as day numbers.
int DBBindDate(void* statement, int position, long day) {
  return select_stmt_bind(statement, position, "date", std::to_string(day),
                          [&](sqlite3_stmt* select) { return sqlite3_bind_int64(select, position, day); });
}

int DBExecute(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (s && s->server) {
    std::string error;
    return select_stmt_server_step(s->server->execute(error), error);
  }
  if (!s || !s->select) return select_stmt_failure("statement: nothing prepared");
  s->first_step = sqlite3_step(s->select);
  if (s->first_step != SQLITE_ROW && s->first_step != SQLITE_DONE) return select_stmt_sqlite_failure(*s, "not run");
  return leave(dbstatus::ok);
}

int DBBindCol(void* statement, int column, int kind, const DbColumn* described, void* buffer, int* indicator) {
  select_stmt_state* s = select_stmt_of(statement);
  const int columns = !s ? 0 : s->server ? s->server->columns() : s->select ? sqlite3_column_count(s->select) : 0;
  if (kind != 6 || !described || !buffer || !indicator || column < 1 || column > columns ||
      select_stmt_value_of(described->type) == select_stmt_value::none) {
    return select_stmt_failure("statement: result column " + std::to_string(column) + " cannot be bound");
  }
  if (s->columns.size() < static_cast<std::size_t>(column)) s->columns.resize(static_cast<std::size_t>(column));
  s->columns[static_cast<std::size_t>(column - 1)] = {described, static_cast<char*>(buffer), indicator};
  return leave(dbstatus::ok);
}

namespace {

// A fetched column as its statement gives it.
struct select_stmt_cell {
  bool null = false;
  const char* text = nullptr;  // a text column's bytes
  int length = 0;
  std::int32_t integer = 0;
  double real = 0;
};

select_stmt_cell select_stmt_sqlite_cell(sqlite3_stmt* select, int n) {
  select_stmt_cell cell;
  cell.null = sqlite3_column_type(select, n) == SQLITE_NULL;
  cell.text = reinterpret_cast<const char*>(sqlite3_column_text(select, n));
  cell.length = sqlite3_column_bytes(select, n);
  cell.integer = sqlite3_column_int(select, n);
  cell.real = sqlite3_column_double(select, n);
  return cell;
}

// The server gives every column as text.
select_stmt_cell select_stmt_server_cell(const pg::Select& server, int n) {
  select_stmt_cell cell;
  cell.null = server.null(n);
  cell.text = server.value(n);
  cell.length = server.length(n);
  cell.integer = static_cast<std::int32_t>(std::strtol(cell.text, nullptr, 10));
  cell.real = std::strtod(cell.text, nullptr);
  return cell;
}

void select_stmt_deliver(const select_stmt_column& c, const select_stmt_cell& cell) {
  std::memset(c.buffer, 0, static_cast<std::size_t>(std::max(c.column->length + 1, 8)));
  if (cell.null) {
    *c.indicator = -7;
    return;
  }
  switch (select_stmt_value_of(c.column->type)) {
    case select_stmt_value::text: {
      const int length = std::min(cell.length, std::max(c.column->length, 0));
      if (cell.text) std::memcpy(c.buffer, cell.text, static_cast<std::size_t>(length));
      *c.indicator = length;
      break;
    }
    case select_stmt_value::integer:
      std::memcpy(c.buffer, &cell.integer, sizeof cell.integer);
      *c.indicator = sizeof cell.integer;
      break;
    case select_stmt_value::real:
      std::memcpy(c.buffer, &cell.real, sizeof cell.real);
      *c.indicator = sizeof cell.real;
      break;
    case select_stmt_value::none: break;
  }
}

// The next row of the statement: 0 a row, 1 the end, -1 a failure.
int select_stmt_next(select_stmt_state& s) {
  if (s.server) {
    std::string error;
    const int rc = s.server->fetch(error);
    return rc < 0 ? select_stmt_failure(error) : rc;
  }
  if (!s.select) return select_stmt_failure("statement: nothing executed");
  const int rc = s.first_step ? s.first_step : sqlite3_step(s.select);
  s.first_step = 0;
  if (rc == SQLITE_DONE) return 1;
  return rc == SQLITE_ROW ? 0 : select_stmt_sqlite_failure(s, "row not fetched");
}

}  // namespace

int DBFetchResults(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s) return select_stmt_failure("statement: nothing executed");
  const int rc = select_stmt_next(*s);
  if (rc != 0) return rc < 0 ? rc : (leave(dbstatus::ok), 1);
  for (std::size_t i = 0; i < s->columns.size(); ++i) {
    const select_stmt_column& c = s->columns[i];
    if (!c.column) continue;
    const int n = static_cast<int>(i);
    select_stmt_deliver(c, s->server ? select_stmt_server_cell(*s->server, n) : select_stmt_sqlite_cell(s->select, n));
  }
  return leave(dbstatus::ok);
}

void DBFreeResults(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s) return;
  sqlite3_finalize(s->select);
  sqlite3_close(s->db);
  for (StoredTable* file : s->files) file->release();
  delete s;  // the server's connection, its views with it
}
