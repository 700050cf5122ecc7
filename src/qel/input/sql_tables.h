// Whether the tables of a plan are SQL tables, for the choice of the SQL
// path of database input.
#pragma once

#include "src/qel/input/join_plan.h"

namespace qel {

// 1 when the described table opens as a table the storage layer's
// statements read.
int sql_table_check(const DbTable* table);
// 1 when every table of the plan is an SQL table; else a warning naming the
// first other table, and 0.
int CheckAllSQLTables(const join_plan& plan);

}  // namespace qel
