/*
 * Decides whether a plan can be read by SQL statements, by opening its tables in turn and asking
 * the storage layer about the handle. A table that does not open counts as no SQL table. The first
 * such table ends the walk.
 */
#include "src/qel/input/sql_tables.h"

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/select_statements.h"
#include "platform/globals/globals.h"
#include "src/qel/diagnostics.h"

namespace qel {

int sql_table_check(const DbTable* table) {
  const int handle = dbi_open(table->path.c_str(), 0, 0, 1);
  if (handle < 0) return 0;
  const int answer = DBIsStatementTablefd(handle);
  *Geterrcode() = dbi_close(handle, 0);
  return answer;
}

int CheckAllSQLTables(const join_plan& plan) {
  for (const table_access& access : plan.accesses) {
    if (!sql_table_check(access.table)) {
      qel_warning(nullptr, "CheckAllSQLTables: %s is not a SQL table", access.table->name.c_str());
      return 0;
    }
  }
  // A plan without tables gives 0, with no warning.
  return !plan.accesses.empty();
}

}  // namespace qel
