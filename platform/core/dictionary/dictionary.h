// The data dictionary: each subsystem registers the definitions of its own
// tables (file number, ".m" name, record length, columns, keys, joins); the
// dictionary writes them as rows of its four tables in the directory of the
// system key "RWDICTDD", and db_describe reads those rows back.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/storage/dbi.h"

namespace dictionary {

// The companion columns of a money column (type 6: currency code and
// currency type) or a unit column (type 12: unit code and a one-character
// decimals override), by column name. The code may lie in another table,
// reached by reading it by one of its keys built from a key of this table.
struct CompanionDef {
  std::string code_table;  // "" the column's own table
  int own_key = 0;         // with code_table: the key (1 first) of this table holding the join values
  int code_key = 0;        // ... and the key of code_table read by them
  std::string code_column;      // currency or unit code ("" none)
  std::string type_column;      // money: currency type, in this table ("" none)
  std::string module;           // money: module whose default currency type applies
  std::string transaction_type; // money: a fixed transaction type
  std::string tran_table;       // money: the table holding the transaction type ("" this one)
  int tran_own_key = 0;
  int tran_key = 0;
  std::string tran_column;      // money: transaction type ("" none)
  std::string decimals_column;  // unit: the override, in the table of the code ("" none)
  int default_decimals = -1;    // unit: decimals when neither override nor unit give them
};

struct ColumnDef {
  std::string name;     // at most 20 characters
  int type = 1;         // dictionary type code (1 text, 3 32-bit int, 5 double ...)
  int offset = 0;       // byte offset in the record
  int length = 0;       // bytes in the record (a text of n characters takes n + 1)
  int decimals = 0;
  bool free_length = false;
  // Money and unit columns only; the definition it points to lives as long
  // as the program (a static beside the registration).
  const CompanionDef* companions = nullptr;
  // A repeated field (three analysis codes, two totals): that many values of
  // length / repeats bytes each. Known to the registered definition only:
  // the dictionary rows describe the column whole.
  int repeats = 1;
};

// How many values a record's field holds: an array of texts (char[n][m]) or
// of numbers (double[n]) n, any other field 1.
template <typename Field>
constexpr int field_repeats() {
  using Element = std::remove_all_extents_t<Field>;
  constexpr std::size_t text_rank = std::is_same_v<Element, char> ? 1 : 0;
  if constexpr (std::rank_v<Field> == text_rank + 1) return static_cast<int>(std::extent_v<Field, 0>);
  return 1;
}

inline ColumnDef repeated_column(ColumnDef column, int repeats) {
  column.repeats = repeats;
  return column;
}

// A column that is one field of a packed record, its offset and width taken
// from the struct, so that no definition restates a width its record holds:
//   DICTIONARY_FIELD("code", 1, cestax_rec, code)
//   DICTIONARY_FIELD("maximum_amount", 5, paytype_rec, maximum_amount, 2)   (decimals)
// DICTIONARY_FIELD_CHARS is a text field's characters without its zero byte,
// as the key columns of blank-padded keys are described.
#define DICTIONARY_FIELD(name, type, record, field, ...)                                              \
  ::dictionary::repeated_column(                                                                      \
      ::dictionary::ColumnDef{name, type, static_cast<int>(offsetof(record, field)),                  \
                              static_cast<int>(sizeof(record::field)) __VA_OPT__(, ) __VA_ARGS__},    \
      ::dictionary::field_repeats<decltype(record::field)>())
#define DICTIONARY_FIELD_CHARS(name, type, record, field)                                             \
  ::dictionary::ColumnDef {                                                                           \
    name, type, static_cast<int>(offsetof(record, field)), static_cast<int>(sizeof(record::field)) - 1 \
  }

struct KeyDef {
  std::string name;                  // at most 20 characters
  std::vector<std::string> columns;  // 1 to 8, adjacent in the record, in order
  bool unique = true;
};

struct JoinDef {
  std::string name;
  std::string to_table;  // dictionary name of the joined table
  std::vector<std::string> from_columns;
  std::vector<std::string> to_columns;
  std::string kind = "MO";
};

struct TableDefinition {
  int file_number = -1;       // 0 to 1219, -1 for tables outside the table directory
  std::string name;           // dictionary name (at most 20 characters), e.g. "ophead"
  std::string file;           // table file name, e.g. "ophead.m"
  std::string directory_key;  // system key of its data directory; "" the master data directory
  std::string description;    // at most 60 characters
  char kind = 'S';            // S, U, T, G or A
  int record_length = 0;
  std::vector<ColumnDef> columns;
  std::vector<KeyDef> keys;
  std::vector<JoinDef> joins;
  // The key text columns are exactly as wide as the "%-n.ns" key formats
  // that build them, so the storage layer keeps them blank-padded: a zero
  // byte a writer leaves in one is stored as a blank (docs/storage.md).
  // Definitions whose key columns hold a text's terminator leave it off.
  bool blank_padded_keys = false;
};

// Registers a definition; a malformed one ends the run naming the fault.
void register_table(TableDefinition definition);

// For registration at load time from the subsystem that owns the table:
//   const dictionary::Registration ophead_table({44, "ophead", "ophead.m", ...});
struct Registration {
  explicit Registration(TableDefinition definition) { register_table(std::move(definition)); }
};

// "" when the definition is sound, else what is wrong with it.
std::string validate(const TableDefinition& definition);
const TableDefinition* registered(const std::string& name);
const TableDefinition* registered_file(int file_number);
const std::vector<TableDefinition>& registered_tables();

// The key pairs of a definition (offset of the first column, key length).
std::vector<KeyPair> key_pairs_of(const TableDefinition& definition);
// Whether a column of the type holds a text (every type but the numbers).
bool stored_as_text(int type);
// The key texts of a definition with blank-padded keys: its text columns
// that a key is made of, each once; none for any other definition.
std::vector<const ColumnDef*> key_text_columns(const TableDefinition& definition);
// Where a registered table lies: its directory key's directory (the master
// data directory when it has none) and its file name.
std::string default_path(const TableDefinition& definition);
// Creates the table file of a registered table at a path (its own path when
// none is given). 0 or a negative status.
int create_table(const std::string& name, const char* path = nullptr, bool replace = false);

// The directory of the dictionary tables, and the path of each (1 tables,
// 2 columns, 3 keys, 4 joins).
std::string directory();
std::string dictionary_table_path(int which);
// Creates the dictionary tables where missing and writes the rows of every
// registered table whose rows are missing or out of date. 0 or a status.
int install();
// Registers a definition made while the program runs (unless its name is
// registered already) and writes its rows into the dictionary tables. 0, or
// a negative status (also for an unsound definition).
int define_table(TableDefinition definition);

// Helpers for the storage layer: the file path, keys and column places of a
// described table (by dictionary name, else by the file name of a path).
std::string table_file_path(const std::string& name);
std::vector<KeyPair> key_pairs(const std::string& name);
struct ColumnPlace {
  int offset = 0;
  int length = 0;
  int type = 1;
};
bool column_place(const std::string& name, const std::string& path, const std::string& column,
                  ColumnPlace& place);

}  // namespace dictionary

// Table descriptors.
struct DbTable;
struct DbColumn {
  std::string name;
  int type = 1;
  int offset = 0;
  int length = 0;
  int decimals = 0;
  bool free_length = false;
  // Money and unit columns: their companion columns, as the registered
  // definition of the table gives them (the dictionary rows do not hold
  // them), else null.
  const dictionary::CompanionDef* companions = nullptr;
  const DbTable* table = nullptr;  // the description it belongs to
};

struct DbKey {
  std::string name;
  int number = 0;    // 1 is the primary key
  bool primary = false;
  int sequence = 0;
  bool unique = true;
  int length = 0;
  std::vector<const DbColumn*> parts;
};

struct DbTable {
  std::string name;
  std::string description;
  std::string file;
  std::string directory_key;
  std::string path;
  int kind = 0;  // 0 S, 1 U, 2 T, 3 G, 4 A
  int mode = 0;  // set: the primary key is the first with sequence 0; else the first marked primary
  int record_length = 0;
  std::vector<DbColumn> columns;
  std::vector<DbKey> keys;
  int handle = -1;  // the table opened by db_open, else -1
};

// Describes a dictionary table (with its path, or the one its directory key
// gives); null when the dictionary has no such table (status -2) or a table
// of the dictionary failed (its status: never taken for "no such table").
DbTable* db_describe(const char* name, const char* path);
void db_undescribe(DbTable* table);
// A zeroed row buffer of the table's record length (freed with free); null
// for no table.
void* db_recfor(const DbTable* table);
const DbColumn* db_findcol(const DbTable* table, const char* column);

// Opens the dictionary tables into five handles: tables, columns, keys,
// joins, and a second handle on the tables. The first handle, negative on failure.
int OpenDictionary(int* handles);
void CloseDictionary(int* handles);
