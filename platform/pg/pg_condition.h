// A parsed condition (storage/sql_condition.h) as the text of a WHERE clause
// over a table's typed columns: names from the dictionary, quoted; every
// value a bound parameter; texts compared bytewise without their trailing
// blanks, so that the server picks exactly the rows the tree holds for. An
// EXISTS asks the other table by its name on the server under an alias,
// every column named with its table.
#pragma once

#include <string>
#include <vector>

#include "platform/core/storage/sql_condition.h"
#include "platform/pg/pg_session.h"

namespace pg {

// The clause's text over the columns of a table (its name on the server);
// its values are appended to params ($n follow them).
std::string where_clause(const storage::sql::Node& condition, const std::string& table, std::vector<Param>& params);

}  // namespace pg
