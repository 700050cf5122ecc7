// The statement calls on table files (select_statements.h).
#include "platform/core/storage/select_statements.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_columns.h"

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
  std::map<std::string, std::string> views;  // canonical table path -> view name
  // Kept open while attached: their table holds stay shared, so no
  // clear-down or drop replaces a file the statement reads.
  std::vector<TableFile*> files;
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
  TableFile::set_last_error(text);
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
  if (::write(fd, text.data(), text.size()) < 0) TableFile::set_last_error("statement trace not written");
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

// The view's select over the attached rows: each described column that
// lies inside the record, has a plain name and a known type; and the row's
// sequence and key bytes, which order its rows as the keyed reads do.
std::string select_stmt_view(const std::string& view, const std::string& schema, const DbTable& description,
                           const TableLayout& layout) {
  const int record_length = layout.record_length;
  std::string items;
  std::set<std::string> names;
  for (const DbColumn& c : description.columns) {
    const select_stmt_value value = select_stmt_value_of(c.type);
    if (value == select_stmt_value::none || !pg::valid_identifier(c.name) || !names.insert(c.name).second) continue;
    if (c.offset < 0 || c.length < 0 || c.offset + c.length > record_length) continue;
    items += items.empty() ? "" : ", ";
    items += "cyclor_column(record, " + std::to_string(c.type) + ", " + std::to_string(c.offset) + ", " +
             std::to_string(c.length) + ")";
    if (value == select_stmt_value::text) items += " collate rtrim";
    items += " as " + pg::quoted(c.name);
  }
  if (items.empty()) return "";
  items += ", seq as \"cyclor_seq\"";
  for (std::size_t k = 1; k <= layout.keys.size(); ++k) {
    items += ", k" + std::to_string(k) + " as \"cyclor_k" + std::to_string(k) + "\"";
  }
  return "create temp view " + pg::quoted(view) + " as select " + items + " from " + pg::quoted(schema) +
         ".\"rows\"";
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
  return h && h->file ? 1 : 0;
}

const char* DBStatementTable(void* statement, int handle, const DbTable* description) {
  select_stmt_state* s = select_stmt_of(statement);
  const Handle* h = handle_of(handle);
  if (!s || !h || !description) return select_stmt_failure("statement: no such table open"), nullptr;
  if (!h->file) return select_stmt_failure("statement: " + h->path + " lies on the server"), nullptr;
  // The run transaction's reads see their own changes and one snapshot of
  // the file; the statement would see neither.
  if (h->file->in_batch()) {
    return select_stmt_failure("statement: " + h->path + " has changes not yet committed"), nullptr;
  }
  if (h->file->in_snapshot()) {
    return select_stmt_failure("statement: " + h->path + " is read in the run transaction's snapshot"), nullptr;
  }
  const std::string& path = h->file->path();
  if (const auto known = s->views.find(path); known != s->views.end()) {
    return leave(dbstatus::ok), known->second.c_str();
  }
  const int limit = sqlite3_limit(s->db, SQLITE_LIMIT_ATTACHED, -1);
  if (static_cast<int>(s->views.size()) >= limit) {
    return select_stmt_failure("statement: more than " + std::to_string(limit) + " tables"), nullptr;
  }
  const std::string number = std::to_string(s->views.size() + 1);
  const std::string schema = "t" + number, view = "v" + number;
  const std::string create = select_stmt_view(view, schema, *description, h->file->layout());
  if (create.empty()) return select_stmt_failure("statement: " + h->path + " has no column to read"), nullptr;
  if (select_stmt_exec(*s, "attach database ? as " + pg::quoted(schema), select_stmt_uri(path), "attach") != 0) {
    return nullptr;
  }
  if (select_stmt_exec(*s, create, "", "view") != 0) {
    const std::string error = TableFile::last_error();
    // Detached again, so that the next table can take the number.
    (void)select_stmt_exec(*s, "detach database " + pg::quoted(schema), "", "detach");
    return select_stmt_failure(error), nullptr;
  }
  h->file->retain();
  s->files.push_back(h->file);
  leave(dbstatus::ok);
  return s->views.emplace(path, pg::quoted(view)).first->second.c_str();
}

int DBPrepare(void* statement, const char* text) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s || !text) return select_stmt_failure("statement: nothing to prepare");
  sqlite3_finalize(s->select);
  s->select = nullptr;
  s->columns.clear();
  select_stmt_trace(std::string("prepare: ") + text);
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
  select_stmt_state* s = select_stmt_for_value(statement);
  if (!s) return dbstatus::error;
  return select_stmt_bound(*s, position, "text",
                         sqlite3_bind_text(s->select, position, text ? text : "", -1, SQLITE_TRANSIENT));
}

int DBBindInteger(void* statement, int position, long value) {
  select_stmt_state* s = select_stmt_for_value(statement);
  if (!s) return dbstatus::error;
  return select_stmt_bound(*s, position, "integer", sqlite3_bind_int64(s->select, position, value));
}

int DBBindReal(void* statement, int position, double value) {
  select_stmt_state* s = select_stmt_for_value(statement);
  if (!s) return dbstatus::error;
  return select_stmt_bound(*s, position, "double", sqlite3_bind_double(s->select, position, value));
}

// Dates lie in the views as day numbers.
int DBBindDate(void* statement, int position, long day) {
  select_stmt_state* s = select_stmt_for_value(statement);
  if (!s) return dbstatus::error;
  return select_stmt_bound(*s, position, "date", sqlite3_bind_int64(s->select, position, day));
}

int DBExecute(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s || !s->select) return select_stmt_failure("statement: nothing prepared");
  s->first_step = sqlite3_step(s->select);
  if (s->first_step != SQLITE_ROW && s->first_step != SQLITE_DONE) return select_stmt_sqlite_failure(*s, "not run");
  return leave(dbstatus::ok);
}

int DBBindCol(void* statement, int column, int kind, const DbColumn* described, void* buffer, int* indicator) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s || !s->select || kind != 6 || !described || !buffer || !indicator || column < 1 ||
      column > sqlite3_column_count(s->select) || select_stmt_value_of(described->type) == select_stmt_value::none) {
    return select_stmt_failure("statement: result column " + std::to_string(column) + " cannot be bound");
  }
  if (s->columns.size() < static_cast<std::size_t>(column)) s->columns.resize(static_cast<std::size_t>(column));
  s->columns[static_cast<std::size_t>(column - 1)] = {described, static_cast<char*>(buffer), indicator};
  return leave(dbstatus::ok);
}

int DBFetchResults(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s || !s->select) return select_stmt_failure("statement: nothing executed");
  const int rc = s->first_step ? s->first_step : sqlite3_step(s->select);
  s->first_step = 0;
  if (rc == SQLITE_DONE) return leave(dbstatus::ok), 1;
  if (rc != SQLITE_ROW) return select_stmt_sqlite_failure(*s, "row not fetched");
  for (std::size_t i = 0; i < s->columns.size(); ++i) {
    const select_stmt_column& c = s->columns[i];
    if (!c.column) continue;
    const int n = static_cast<int>(i);
    std::memset(c.buffer, 0, static_cast<std::size_t>(std::max(c.column->length + 1, 8)));
    if (sqlite3_column_type(s->select, n) == SQLITE_NULL) {
      *c.indicator = -7;
      continue;
    }
    switch (select_stmt_value_of(c.column->type)) {
      case select_stmt_value::text: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s->select, n));
        const int length = std::min(sqlite3_column_bytes(s->select, n), std::max(c.column->length, 0));
        if (text) std::memcpy(c.buffer, text, static_cast<std::size_t>(length));
        *c.indicator = length;
        break;
      }
      case select_stmt_value::integer: {
        const std::int32_t v = sqlite3_column_int(s->select, n);
        std::memcpy(c.buffer, &v, sizeof v);
        *c.indicator = sizeof v;
        break;
      }
      case select_stmt_value::real: {
        const double v = sqlite3_column_double(s->select, n);
        std::memcpy(c.buffer, &v, sizeof v);
        *c.indicator = sizeof v;
        break;
      }
      case select_stmt_value::none: break;
    }
  }
  return leave(dbstatus::ok);
}

void DBFreeResults(void* statement) {
  select_stmt_state* s = select_stmt_of(statement);
  if (!s) return;
  sqlite3_finalize(s->select);
  sqlite3_close(s->db);
  for (TableFile* file : s->files) file->release();
  delete s;
}
