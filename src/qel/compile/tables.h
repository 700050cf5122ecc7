// Table descriptions: a database table named in a report becomes a table
// symbol whose record type has one field per column, typed by the mapping
// of column types to value types.
#pragma once

#include <cstddef>
#include <vector>

struct DbColumn;
struct DbTable;

namespace qel {

struct sym_entry;
struct type_node;

// The table symbol of a dictionary table, made on first use; null when the
// dictionary has no such table. A dictionary that cannot be read ends the
// compilation.
sym_entry* table_describe(const char* name);
// The value type of a database column type; null (reported) for an unknown
// column type.
type_node* dbtoqeltype(int column_type, int length);
// A line of the field list "rwlrwl.txt" (in "rw" of the master data
// directory): the column name reports use and the database's name.
struct ansi_field {
  char report_name[21] = "";
  char database_name[21] = "";
};
constexpr std::size_t kAnsiLineLength = 255;
// Reads the field list in file order (the last line for a name is the one
// that counts); false when there is no such file.
bool ansi_load(std::vector<ansi_field>& fields);
// The column a table's field reads: the column of that name, or the column
// the field list maps the name to.
const DbColumn* table_field_column(const DbTable* table, const char* field);
// The table description a table symbol keeps.
const DbTable* table_description(const sym_entry* table);
// Releases the descriptions a run made.
void tables_reset();

}  // namespace qel
