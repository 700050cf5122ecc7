// How a table's rows lie in PostgreSQL: the names (checked, then quoted),
// the columns the dictionary describes with their SQL types, and the values
// of those columns taken from a packed record.
#pragma once

#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/pg/pg_session.h"

namespace pg {

// Whether a name may stand as an identifier: letters, digits and "_", not
// starting with a digit, at most 63 characters, and not one of the names
// this layer keeps for itself ("cyclor_..."). Names are always quoted in
// statements, so case is kept.
bool valid_identifier(const std::string& name);
std::string quoted(const std::string& name);

// A described column as a PostgreSQL column.
struct SqlColumn {
  const dictionary::ColumnDef* column = nullptr;
  std::string sql_type;  // text, integer, smallint, double precision, date, bytea
};

// The columns of a definition; "" in `refusal` when all have sound names,
// else the name refused.
std::vector<SqlColumn> sql_columns(const dictionary::TableDefinition& definition, std::string& refusal);

// A column's value in a record (of at least the column's end): texts up to
// their first zero byte, numbers as their text, day numbers as dates (null
// for no day), bytes as they are where the width fits no number type.
Param column_value(const SqlColumn& column, const std::string& record);

}  // namespace pg
