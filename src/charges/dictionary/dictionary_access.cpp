// Opening and reading tables by dictionary name for the charge engine, and
// finding keys and columns in their rows.
#include "src/charges/dictionary/dictionary_access.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

// The column of the name with its trailing blanks dropped.
const DbColumn* find_column(const DbTable* description, const char* column_name) {
  // The null checks here cover the column helpers below, which pass their arguments on unchecked.
  if (!description || !column_name) return nullptr;
  std::string name = column_name;
  name.erase(name.find_last_not_of(' ') + 1);
  return db_findcol(description, name.c_str());
}

// The description must not be null. The result points into it and is valid only until the
// description is released.
const DbKey* find_key(const DbTable* description, int key_no) {
  for (const DbKey& key : description->keys)
    if (key.number == key_no) return &key;
  return nullptr;
}

int open_described(const DbTable* description, const char* table_name) {
  // Starts negative so that an open which sets no handle counts as failed; the callers judge
  // success by the handle alone.
  int handle = -1;
  AOpen(description->path.c_str(), table_name, 0, &handle, 0, 0);
  return handle;
}

}  // namespace

// Needs the description only for the path and releases it at once. Unlike CGOpenDictTable, it
// reports nothing on failure.
int CGOpenDictHandle(const char* table_name) {
  DbTable* description = db_describe(table_name, nullptr);
  if (!description) return -1;
  const int handle = open_described(description, table_name);
  db_undescribe(description);
  return handle < 0 ? -1 : handle;
}

int CGOpenDictTable(const char* table_name, char** row, DbTable** description) {
  *row = nullptr;
  *description = db_describe(table_name, nullptr);
  if (!*description) {
    CGReportError(cg_message("dbtable_not_found", {table_name}).c_str());
    return -1;
  }
  const int handle = open_described(*description, table_name);
  if (handle < 0) {
    // The -1 and the null row make this release the description alone. It runs before the report,
    // because at error level 2 the report ends the run.
    CGCloseDictTable(-1, *description, nullptr);
    *description = nullptr;
    CGReportError(cg_message("dbtable_open_fail", {table_name}).c_str());
    return -1;
  }
  *row = CGAllocRow(*description);
  return handle;
}

void CGCloseDictTable(int handle, DbTable* description, char* row) {
  // The description and any key or column pointers taken from it are invalid after this call.
  if (description) db_undescribe(description);
  if (handle >= 0) dbi_close(handle, 0);
  CGFree(row);
}

char* CGAllocRow(const DbTable* description) {
  return static_cast<char*>(CGAlloc(static_cast<std::size_t>(description->record_length), 1));
}

char* CGAllocColumnText(const DbTable* description, const char* column_name) {
  const int length = CGTextColumnLength(description, column_name);
  // The extra zero byte keeps a text that fills the whole column terminated.
  return length > 0 ? static_cast<char*>(CGAlloc(static_cast<std::size_t>(length) + 1, 1)) : nullptr;
}

int CGTextColumnLength(const DbTable* description, const char* column_name) {
  const DbColumn* column = find_column(description, column_name);
  return column && column->type == 1 ? column->length : 0;
}

char* CGColumnPointer(char* row, const char* column_name, const DbTable* description) {
  const DbColumn* column = find_column(description, column_name);
  return column ? row + column->offset : nullptr;
}

char* CGKeyField(char* row, int key_no, const DbTable* description) {
  const DbKey* key = find_key(description, key_no);
  // A key without columns is treated like a missing key, since front() on an empty list is
  // undefined.
  return key && !key->parts.empty() ? row + key->parts.front()->offset : nullptr;
}

bool CGReadDictRow(int handle, int key_no, const char* key, char* row, const DbTable* description) {
  // Read mode 1 asks for the exact key; CGReadDictNext uses 2 for the following one.
  return dbi_read(handle, 1, key, key_no, 0, row, description->record_length) >= 0;
}

bool CGReadDictNext(int handle, int key_no, char* row, const DbTable* description) {
  const DbKey* key = find_key(description, key_no);
  const char* field = CGKeyField(row, key_no, description);
  if (!key || !field) return false;
  // The key is copied out because the read overwrites the same row buffer. The copy takes
  // key->length bytes in one run from the first key column, so it relies on the key's columns
  // lying side by side in the row.
  std::vector<char> key_text(static_cast<std::size_t>(key->length) + 121, '\0');
  std::memcpy(key_text.data(), field, static_cast<std::size_t>(key->length));
  return dbi_read(handle, 2, key_text.data(), key_no, 0, row, description->record_length) >= 0;
}

bool CGPositionDict(int handle, const char* mode, int key_no, const char* key) {
  // Only the first letter counts, and only in upper case: "NEXT" gives 2, "P" gives 3, and "n" or
  // an empty mode gives 1.
  const int read_mode = mode[0] == 'N' ? 2 : mode[0] == 'P' ? 3 : 1;
  char buffer[121] = {};
  // At most 120 characters of the key are used; the last byte stays zero from the initialiser, so
  // the key is terminated even when cut.
  std::strncpy(buffer, key ? key : "", sizeof buffer - 1);
  return ARead(handle, read_mode, buffer, key_no, 0, nullptr, 0) >= 0;
}
