// DBIsTablefd answers 1 for a table on the company's PostgreSQL server and
// 0 for a table file; callers take their SQL or native path by it. Ansisql
// answers what the run set (0 unless set), so the routines that keep a
// narrower SQL row layout can run either way.
//
// The statement calls take SQL texts (sql_condition.h): every name is a
// column of the table's dictionary definition and every value a literal of
// the parsed tree, bound as a parameter on the server; a text that is not
// sound answers -2 ("syntax error") and changes nothing. DBFilter's
// condition holds on either store (the reads pass over the rows it does not
// hold for); the set-based calls run on the server only and answer failure
// (-1) for a table file, whose callers read and change row by row. A
// delete's condition may ask another table (EXISTS): the server's alone.
// DBTableNamefd names a handle's table as the dictionary does, which is the
// name its SQL table has.
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/sql_condition.h"
#include "platform/core/storage/storage_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/pg/pg_table.h"

using namespace storage;

namespace {

int sql_layout = 0;

std::string storage_sql_lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The definition describing a handle's table: by the layout's dictionary
// name, else by its file name.
const dictionary::TableDefinition* storage_sql_definition(const Handle& h) {
  const std::string& name = h.table->layout().dictionary_name;
  if (!name.empty()) return dictionary::registered(name);
  const std::string file = storage_sql_lower(h.path.substr(h.path.find_last_of('/') + 1));
  for (const dictionary::TableDefinition& table : dictionary::registered_tables())
    if (storage_sql_lower(table.file) == file) return &table;
  return nullptr;
}

// The handle and its definition for a statement call: 0, -1 no such handle
// or a table no definition describes (or a table file, where the call needs
// the server).
int storage_sql_target(int handle, bool server_only, Handle*& h, const dictionary::TableDefinition*& table) {
  h = handle_of(handle);
  if (!h) return not_open(handle);
  table = storage_sql_definition(*h);
  if (!table) {
    StoredTable::set_last_error("table " + h->path + " is not described: no SQL statement on it");
    return dbstatus::error;
  }
  if (server_only && !h->server) {
    StoredTable::set_last_error("table " + h->path + " is a table file: no SQL statement on it");
    return dbstatus::error;
  }
  return dbstatus::ok;
}

int storage_sql_refused(const dictionary::TableDefinition& table, const std::string& error) {
  StoredTable::set_last_error("SQL text on " + table.name + " refused: " + error);
  return dbstatus::missing;  // -2: the callers' "syntax error"
}

bool storage_sql_blank(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  return true;
}

// Changes each row of a server table that a condition picks, as one step
// (all or none): each row is locked first (-8 at once when another process
// holds it), read again as it stands, and changed only if the condition
// still holds for it. The locks of rows the run transaction did not change
// go once the step has committed.
template <class Change>
int storage_sql_each_row(pg::Table& t, const sql::Node& condition, Change change) {
  const int status = t.session().atomically([&] {
    std::vector<std::int64_t> seqs;
    int s = t.rows_where(condition, seqs);
    for (std::size_t n = 0; s == dbstatus::ok && n < seqs.size(); ++n) {
      s = t.lock_row(seqs[n], kStatementHolder);
      FoundRow row;
      if (s == dbstatus::ok) s = t.find_seq(seqs[n], row);
      if (s == dbstatus::missing) {  // gone meanwhile
        s = dbstatus::ok;
        continue;
      }
      if (s == dbstatus::ok && sql::holds(condition, row.row)) s = change(row);
    }
    return s;
  });
  t.unlock_holder(kStatementHolder);
  return status;
}

}  // namespace

int DBIsTablefd(int handle) {
  const Handle* open = handle_of(handle);
  return open && open->server ? 1 : 0;
}
int Ansisql() { return sql_layout; }
void set_ansisql(int answer) { sql_layout = answer; }
int ismasterdb() { return 0; }

int DBFilter(int handle, const char* condition) {
  Handle* h = nullptr;
  const dictionary::TableDefinition* table = nullptr;
  if (Handle* open = handle_of(handle); open && storage_sql_blank(condition)) {
    open->condition.reset();
    return leave(dbstatus::ok);
  }
  if (const int status = storage_sql_target(handle, false, h, table); status != dbstatus::ok) return leave(status);
  auto parsed = std::make_shared<sql::Condition>(*table);
  std::string error;
  if (!sql::parse_condition(parsed->table, condition, parsed->tree, error))
    return leave(storage_sql_refused(*table, error));
  h->condition = std::move(parsed);
  return leave(dbstatus::ok);
}

int DBCountRows(int handle, const char* condition) {
  Handle* h = nullptr;
  const dictionary::TableDefinition* table = nullptr;
  if (const int status = storage_sql_target(handle, true, h, table); status != dbstatus::ok) return leave(status);
  sql::Node tree;
  std::string error;
  const bool every_row = storage_sql_blank(condition);
  if (!every_row && !sql::parse_condition(*table, condition, tree, error))
    return leave(storage_sql_refused(*table, error));
  std::int64_t count = 0;
  const int status = h->server->count_where(every_row ? nullptr : &tree, count);
  if (status != dbstatus::ok) return leave(status);
  leave(dbstatus::ok);
  return static_cast<int>(count);
}

int DBSumCol(int handle, const char* condition, const char* column, double* sum, int decimals) {
  Handle* h = nullptr;
  const dictionary::TableDefinition* table = nullptr;
  if (const int status = storage_sql_target(handle, true, h, table); status != dbstatus::ok) return leave(status);
  if (!sum || !column) return leave(dbstatus::error);
  sql::Node tree, value;
  std::string error;
  const bool every_row = storage_sql_blank(condition);
  if ((!every_row && !sql::parse_condition(*table, condition, tree, error)) ||
      !sql::parse_number(*table, column, value, error))
    return leave(storage_sql_refused(*table, error));
  double total = 0;
  const int status = h->server->sum_where(every_row ? nullptr : &tree, value, total);
  if (status != dbstatus::ok) return leave(status);
  if (decimals >= 0) {
    const double scale = std::pow(10.0, decimals);
    total = std::round(total * scale) / scale;
  }
  *sum = total;
  return leave(dbstatus::ok);
}

int DBUpdate(int handle, int, const char* assignments, const char* condition) {
  Handle* h = nullptr;
  const dictionary::TableDefinition* table = nullptr;
  if (const int status = storage_sql_target(handle, true, h, table); status != dbstatus::ok) return leave(status);
  sql::Node tree;
  std::vector<sql::Assignment> changes;
  std::string error;
  // A change of every row is never meant by an empty condition.
  if (storage_sql_blank(condition)) return leave(storage_sql_refused(*table, "no condition"));
  if (!sql::parse_condition(*table, condition, tree, error) ||
      !sql::parse_assignments(*table, assignments ? assignments : "", changes, error))
    return leave(storage_sql_refused(*table, error));
  pg::Table& t = *h->server;
  return leave(storage_sql_each_row(t, tree, [&](const FoundRow& row) {
    std::string record = row.row;
    int status = sql::assign(changes, record);
    if (status != dbstatus::ok) {
      StoredTable::set_last_error("table " + table->name + ": a value does not fit its column");
      return status;
    }
    t.blank_key_texts(record);
    return t.update(row.seq, record, &row.row);
  }));
}

int DBDelete(int handle, const char* condition, long* deleted) {
  Handle* h = nullptr;
  const dictionary::TableDefinition* table = nullptr;
  if (const int status = storage_sql_target(handle, true, h, table); status != dbstatus::ok) return leave(status);
  sql::Node tree;
  std::string error;
  if (storage_sql_blank(condition)) return leave(storage_sql_refused(*table, "no condition"));
  if (!sql::parse_server_condition(*table, condition, tree, error)) return leave(storage_sql_refused(*table, error));
  pg::Table& t = *h->server;
  std::int64_t rows = 0;
  const int status = t.delete_where(tree, rows);
  t.unlock_holder(kStatementHolder);
  if (deleted) *deleted = status == dbstatus::ok ? static_cast<long>(rows) : 0;
  return leave(status);
}

const char* DBStringToSQL(const char* text, int width) {
  static std::string literal;
  const std::string value = text ? std::string(text, width < 0 ? std::strlen(text) : strnlen(text, width)) : "";
  literal = "'";
  for (const char c : value) literal += c == '\'' ? "''" : std::string(1, c);
  literal += "'";
  return literal.c_str();
}

const char* DBTableNamefd(int handle) {
  const Handle* open = handle_of(handle);
  if (!open) return leave(not_open(handle)), nullptr;
  const dictionary::TableDefinition* table = storage_sql_definition(*open);
  if (!table) return leave(dbstatus::error), nullptr;
  return table->name.c_str();
}
