// Every table of this layer is a native table: the SQL paths of callers are
// never taken, and the company's data are not in an SQL database.
#include "platform/core/dbi.h"

int DBIsTablefd(int) { return 0; }
int Ansisql() { return 0; }
int DB_PRINTING() { return 0; }
int ismasterdb() { return 0; }
