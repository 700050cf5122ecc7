// The primary key of a dictionary description.
#include "src/datafile/directory/primary_key.h"

#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"

// Scans the table's keys in their stored order and returns a pointer into the table itself;
// PrimaryKeyProperties passes a name, so a missing key ends the run before it reads the result.
const DbKey* PrimaryKeyOf(const DbTable* table, const char* name) {
  for (const DbKey& key : table->keys)
    if (table->mode ? key.sequence == 0 : key.primary) return &key;
  if (name) aborterr((std::string("failed to find primary key in ") + name).c_str());
  return nullptr;
}

int PrimaryKeyProperties(const DbTable* table, int* offset, int* length, int* parts) {
  const DbKey* key = PrimaryKeyOf(table, "PrimaryKeyProperties");
  // A key without parts gets null here, because front() needs an element, and ends the run like an
  // unknown column.
  const DbColumn* first =
      key->parts.empty() ? nullptr : db_findcol(table, key->parts.front()->name.c_str());
  if (first == nullptr) aborterr("PrimaryKeyProperties can't find column");
  if (offset) *offset = first->offset;
  if (length) *length = key->length;
  if (parts) *parts = static_cast<int>(key->parts.size());
  return key->length;
}
