// The system's routines over the data dictionary: describing a table or
// ending the run, a table's definition row, its primary key and columns, the
// dictionary tables themselves, and whether SQL statements can be used.
#pragma once

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/directory/primary_key.h"

constexpr int DICT_TABLE_ROW_SIZE = 209;  // a row of the dictionary's table of tables

// The descriptor of a table (release it with db_undescribe); when the table
// cannot be described the run ends with "db_describe_failed" naming it.
DbTable* DescribeTable(const char* table, const char* name_for_message);
// The name in the table's descriptor, or an empty text. A run-wide buffer.
const char* DescribedTableName(const char* table);

// Reads the definitions of a ".m" table from the table of tables (handle):
// rows of kind "S" or "A" whose owner (the text at 84) equals the owner
// given, or any owner when it is null. The number found (0 or 1), the row in
// the 209-byte buffer; a second one ends the run.
int FindTableDef(int handle, const char* table_file, const char* owner, char* row);

// PrimaryKeyOf and PrimaryKeyProperties: see primary_key.h.
int KeyHasColumn(const char* column, const DbKey* key);
// True when the table has the column (trailing blanks of the name ignored);
// column and index (either may be null) receive it.
int FindColumn(const DbTable* table, const char* column, const DbColumn** found, int* index);
// The length of the longest column name (the first of equal lengths into
// output, which holds 21 bytes, when given).
int LongestColumnName(const DbTable* table, char* output);

// Opens dictionary table 1 tables, 2 columns, 3 keys or 4 joins: the handle,
// negative on failure.
int OpenDictTable(int which, int mode);
// 1 when the company's tables lie on an SQL server, else 0.
int SqlAvailable();

// Browse windows over the dictionary (F9 chooses). BrowseTables: the tables
// whose kind letter is among the letters (name: 21 bytes); BrowseColumns: a
// table's columns (column: 21 bytes); BrowseKeys: a table's keys, the chosen
// key's number 1 to 9 into key_number (2 bytes). 1 when chosen, else 0.
int BrowseTables(char* name, const char* letters);
int BrowseColumns(char* column, const char* table);
int BrowseKeys(char* key_number, const char* table, const char* title);
int BrowseKeysOf(char* key_number, const char* table);
