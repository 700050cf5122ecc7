// Table descriptions: a database table named in a report becomes a table
// symbol whose record type has one field per column, typed by the mapping
// of column types to value types.
#pragma once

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
// The table description a table symbol keeps.
const DbTable* table_description(const sym_entry* table);
// Releases the descriptions a run made.
void tables_reset();

}  // namespace qel
