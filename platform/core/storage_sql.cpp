// Every table of this layer is a native table: callers test DBIsTablefd and
// take their native path. Ansisql answers what the run set (0 unless set),
// so the routines that keep a narrower SQL row layout can run either way.
// The SQL statement calls answer failure, with -1 in the status code, and
// change nothing.
#include "platform/core/dbi.h"
#include "platform/globals/globals.h"

namespace {
int refuse() { return *Geterrcode() = dbstatus::error; }
int sql_layout = 0;
}  // namespace

int DBIsTablefd(int) { return 0; }
int Ansisql() { return sql_layout; }
void set_ansisql(int answer) { sql_layout = answer; }
int DB_PRINTING() { return 0; }
int ismasterdb() { return 0; }

int DBFilter(int, const char*) { return refuse(); }
int DBSumCol(int, const char*, const char*, double*, int) { return refuse(); }
int DBUpdate(int, int, const char*, const char*) { return refuse(); }
int DBDelete(int, const char*) { return refuse(); }
int DBCountRows(int, const char*) { return refuse(); }
int DBAllocStmt(void** statement) {
  if (statement) *statement = nullptr;
  return refuse();
}
const char* DBTableNamefd(int) {
  refuse();
  return nullptr;
}
