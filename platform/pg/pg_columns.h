// How a table's rows lie in PostgreSQL: the names (checked, then quoted),
// the columns the dictionary describes with their SQL types, the values of
// those columns taken from a packed record, and the indexes on the named
// columns of each key.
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
  // As the server names it (format_type): character(n), integer, smallint,
  // numeric, date or bytea.
  std::string sql_type;
};

// The columns of a definition; "" in `refusal` when all have sound names,
// else the name refused.
std::vector<SqlColumn> sql_columns(const dictionary::TableDefinition& definition, std::string& refusal);

// The column's type as a table's definition gives it: texts in the "C"
// collation, so that they sort in byte order.
std::string column_definition(const SqlColumn& column);

// A column's value in a record (of at least the column's end): texts up to
// their first zero byte; numbers with their declared decimals where the
// value has no more (12.50), else in full, so the column holds the record's
// number exactly; day numbers and "dd/mm/yy" texts as dates (null for no
// day, or a text that is no date); bytes as they are where the width fits
// no number type. Null too for a number that is no finite value.
Param column_value(const SqlColumn& column, const std::string& record);

// The text of a record's bytes from an offset, of a width, up to the first
// zero byte, read as the Latin-1 texts the sessions send; `record` names
// the record's column (qualified where needed).
std::string record_text_sql(int offset, int width, const std::string& record);

// A text column as the record holds it, up to its first zero byte, with its
// trailing blanks taken off: the typed column itself for a text, else (a
// date text, whose typed column is a date) the record's own bytes. `table`
// names the row (a table or an alias).
std::string stored_text_sql(const dictionary::ColumnDef& column, const std::string& table);

// An index of a table on the named columns of one key of its definition,
// for people and SQL tools (a query by order_no uses it): plain, as two
// texts equal but for their blanks after the zero byte are equal there.
// The programs' key order and unique keys stay those of the key's bytes.
struct NamedKeyIndex {
  std::string name;     // the index's name: the table's and "_c" with the key's number
  std::string columns;  // the columns, quoted, comma-separated
  std::string entry;    // what the layout row keeps of it
};
// Those of the definition's keys whose columns all lie among `columns`.
std::vector<NamedKeyIndex> named_key_indexes(const std::string& table, const dictionary::TableDefinition& definition,
                                             const std::vector<SqlColumn>& columns);

}  // namespace pg
