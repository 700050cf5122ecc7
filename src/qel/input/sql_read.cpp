// Running a select input's statement and keeping its rows.
#include "src/qel/input/sql_read.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/select_statements.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/inputs_internal.h"
#include "src/qel/input/row_file.h"
#include "src/qel/input/sql_text.h"

namespace qel {
namespace {

// A statement of the storage layer, freed with its holder.
class sql_read_statement {
 public:
  sql_read_statement() = default;
  ~sql_read_statement() { DBFreeResults(handle_); }
  // Copying is off because two holders of one handle would both free it.
  sql_read_statement(const sql_read_statement&) = delete;
  sql_read_statement& operator=(const sql_read_statement&) = delete;
  // DBAllocStmt fills the handle through this address. Filling it a second time would lose the
  // first handle without freeing it.
  void** place() { return &handle_; }
  void* get() const { return handle_; }

 private:
  void* handle_ = nullptr;
};

// The name the statement knows a table by; empty (with a warning) when the
// storage layer cannot read it by a statement.
std::string sql_read_table(void* statement, const DbTable* table) {
  // The descriptor is needed just for the question to the storage layer. The answer is copied into
  // a string before the close, so no pointer obtained through the descriptor is read afterwards,
  // and the warning takes its error text before the close as well.
  const int handle = dbi_open(table->path.c_str(), 0, 0, 1);
  const char* name = handle < 0 ? nullptr : DBStatementTable(statement, handle, table);
  const std::string answer = name ? name : "";
  if (!name) qel_warning(nullptr, "%s: cannot OPEN '%s': %s", "constructFrom", table->name.c_str(), dbi_error_text());
  if (handle >= 0) dbi_close(handle, 0);
  return answer;
}

// Binds the values at positions counted from 1, so bindings[0] goes to position 1. The first
// refused value ends the loop, and the caller then skips the execute.
bool sql_read_bind_values(void* statement, const sql_statement& built) {
  for (std::size_t i = 0; i < built.bindings.size(); ++i) {
    const sql_binding& b = built.bindings[i];
    const int position = static_cast<int>(i) + 1;
    int status = 0;
    switch (b.type) {
      case sql_binding::text: status = DBBindText(statement, position, b.text_value.c_str()); break;
      case sql_binding::integer: status = DBBindInteger(statement, position, b.integer_value); break;
      case sql_binding::real: status = DBBindReal(statement, position, b.real_value); break;
      case sql_binding::date: status = DBBindDate(statement, position, b.integer_value); break;
    }
    if (status != 0) return false;
  }
  return true;
}

// The landing place of one selected column. DBBindCol gets the addresses of both the buffer and
// the indicator, so an element must stay where it is while rows are fetched.
struct sql_read_column {
  std::vector<char> buffer;
  int indicator = 0;
};

// A fetched column into its holder, as the native engine reads it from a
// row: texts into the holder's text, numbers into the holder itself.
void sql_read_into_holder(const col_seq& c, const sql_read_column& fetched) {
  // An indicator of -7 makes the holder null, and the buffer's content is then ignored.
  if (fetched.indicator == -7) {
    rval_tonull(c.current, c.type);
  } else if (c.type->code == T_STR) {
    // The length is that of the fetched text, which must be terminated; the + 1 copies the
    // terminator too.
    std::memcpy(c.current->text, fetched.buffer.data(), std::strlen(fetched.buffer.data()) + 1);
  } else {
    std::memcpy(c.current, fetched.buffer.data(), sizeof(rval));
  }
}

// Runs the statement and writes each row of it to the file.
bool sql_read_run(void* statement, const sql_statement& built, input_entry& entry, rvalfile* rows) {
  if (DBPrepare(statement, built.text.c_str()) != 0) {
    qel_warning(nullptr, "%s: SQPrepare(%s) failed(%d): %s", "sqldirect", built.text.c_str(), -1, dbi_error_text());
    return false;
  }
  if (!sql_read_bind_values(statement, built) || DBExecute(statement) != 0) {
    qel_warning(nullptr, "%s: SQExecute(%s) failed(%d): %s", "sqldirect", built.text.c_str(), -1, dbi_error_text());
    return false;
  }
  // Sized in full before the first bind: growing it later would move the indicators whose
  // addresses were handed over.
  std::vector<sql_read_column> fetched(built.columns.size());
  for (std::size_t i = 0; i < fetched.size(); ++i) {
    const DbColumn* column = built.columns[i]->column;
    // Room for a terminator and at least 8 bytes: a length of 20 gives 21 bytes, a length of 4
    // gives 8 instead of 5.
    fetched[i].buffer.assign(static_cast<std::size_t>(std::max(column->length + 1, 8)), '\0');
    if (DBBindCol(statement, static_cast<int>(i) + 1, 6, column, fetched[i].buffer.data(), &fetched[i].indicator)
        != 0) {
      qel_warning(nullptr, "%s: DBBindCol(%d,%s) failed(%d)", "sqldirect", static_cast<int>(i) + 1,
                  column->name.c_str(), -1);
      return false;
    }
  }
  sym_entry* input = entry.input;
  int status = 0;
  // Status 0 is a row and 1 the normal end. Another status warns and fails the run, even when rows
  // were already written.
  while ((status = DBFetchResults(statement)) == 0) {
    // The holders filled here are parts of the input's current record, so the whole row must be in
    // them before rf_write takes that record.
    for (std::size_t i = 0; i < fetched.size(); ++i) sql_read_into_holder(*built.columns[i], fetched[i]);
    rf_write(rows, input->current);
  }
  if (status != 1) qel_warning(nullptr, "%s: DBFetchResults() returned %d: %s", "sqlfetchnext", status,
                               dbi_error_text());
  return status == 1;
}

}  // namespace

// The statement is allocated first because sql_generate needs its driver type and, through it, the
// table names; its holder frees it on every return. The row file passes to the caller on success
// and is closed here when the run fails.
rvalfile* sql_read_rows(input_entry& entry) {
  sql_read_statement statement;
  if (DBAllocStmt(statement.place()) != 0) {
    qel_warning(nullptr, "%s: DBAllocStmt failed (%d)", "qelsqlsort", -1);
    qel_warning(nullptr, "%s: qelsqlsort() failed: RWSQL functionality DISABLEDSQL QEL disabled", "in_read");
    return nullptr;
  }
  sql_statement built;
  std::string why;
  const auto table_name = [&statement](const DbTable* table) { return sql_read_table(statement.get(), table); };
  if (!sql_generate(entry, DBDriverType(statement.get()), table_name, built, why)) {
    // What kept the select from SQL, then the input's own warning.
    qel_warning(nullptr, "%s: %s", "get_sort_info", why.c_str());
    qel_warning(nullptr, "%s: get_sort_info() failed: RWSQL functionality DISABLEDSQL QEL disabled", "in_read");
    return nullptr;
  }
  sym_entry* input = entry.input;
  rvalfile* rows = rf_open(input->base.type);
  const bool done = sql_read_run(statement.get(), built, entry, rows);
  // The fetch went through the input's live record. Both records are set to null whether or not
  // the run worked, so that reading starts without values left from the last fetched row.
  rval_tonull(input->current, input->base.type);
  rval_tonull(input->old, input->base.type);
  if (!done) {
    rf_close(rows);
    qel_warning(nullptr, "%s: qelsqlsort() failed: RWSQL functionality DISABLEDSQL QEL disabled", "in_read");
    return nullptr;
  }
  rf_start(rows);
  return rows;
}

}  // namespace qel
