// Every table of this layer is a native table: callers test DBIsTablefd or
// Ansisql and take their native path. The SQL statement calls answer
// failure, with -1 in the status code, and change nothing.
#include "platform/core/dbi.h"
#include "platform/globals/globals.h"

namespace {
int refuse() { return *Geterrcode() = dbstatus::error; }
}  // namespace

int DBIsTablefd(int) { return 0; }
int Ansisql() { return 0; }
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
