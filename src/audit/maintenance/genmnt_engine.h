// What the generic maintenance keeps beside its context: the table's
// description, the row and extension record, the fields bound to the
// columns, and its row operations by handle or by file number.
#pragma once

#include <string>
#include <vector>

#include "src/audit/maintenance/generic_maintenance.h"

struct DbColumn;
struct DbKey;
struct DbTable;

// One column on a form: the text the field takes, in the column's
// operator form.
struct GenmntField {
  const DbColumn* column = nullptr;
  char text[kGenmntKeyTextSize] = {};
  bool key = false;  // a key column: blank-padded in the row
};

struct GenmntEngine {
  DbTable* table = nullptr;
  const DbKey* first_key = nullptr;
  // The table's columns by their place in the row (the dictionary lists
  // them by name): the key columns first, then the data columns.
  std::vector<const DbColumn*> columns;
  std::vector<char> row, extension;
  std::vector<GenmntField> key_fields, data_fields;
  bool pre_written = false;
  bool unsupported_told = false;  // "unsupported_type" is shown once a run
};

namespace genmnt {

// The key columns, or the columns after them (every column with the all
// flag), in their order in the row.
std::vector<const DbColumn*> key_columns(const GenmntContext* context);
std::vector<const DbColumn*> data_columns(const GenmntContext* context, bool all);

// The row's first key, as the table stores it, and without trailing blanks
// (for messages); whether it is all blanks or zeros.
std::string row_key(const GenmntContext* context);
std::string shown_key(const GenmntContext* context);
bool key_empty(const GenmntContext* context);

// Row operations on the context's table; each the status (0 or more done).
// read: "D" the row of the key in the row, "N" the next row; with lock.
int read(GenmntContext* context, const char* mode, int lock);
int write(GenmntContext* context);
int rewrite(GenmntContext* context);
int erase(GenmntContext* context);            // the current row
int remove_written(GenmntContext* context);   // the row of the key in the row
void unlock(GenmntContext* context);
void to_start(GenmntContext* context);        // the next read gives the first row
// Reads the row of the key text without lock (instance 1 when held by file
// number) into row and extension; true when found.
bool read_other(GenmntContext* context, const std::string& key, void* row, void* extension);
// The handle the list browse and the listing read through.
int list_handle(const GenmntContext* context);

// The operator's text of a column's value and back.
void text_of_column(GenmntField& field, const char* row);
void column_of_text(const GenmntField& field, char* row);
// The field format of a column for input; empty when its type is not
// supported.
std::string column_format(const DbColumn& column, bool key);

}  // namespace genmnt
