// Declaring one extension table of a definition: its row buffer, its key
// offset and, when the dictionary has its columns in the base table itself,
// the roll map that reads and writes them in the base row.
#include <algorithm>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "src/datafile/extensions/fxi.h"
#include "src/datafile/directory/primary_key.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr int stock_queue_extension = 448;  // stquea.m: never rolled

// "FILEXROLL" "YES": inactive extension tables are checked for rolling too.
// Most companies lack the key, so it is read quietly.
bool roll_inactive_tables() {
  static const bool yes = SysKeyYes("FILEXROLL", "10") != 0;
  return yes;
}

// The columns of the extension table outside its primary key that the base
// table's description also has, in description order.
std::vector<FxRollColumn> roll_columns(int base_file, int file) {
  const DbTable* extension = FileDbt(file);
  const DbTable* base = FileDbt(base_file);
  int key_offset = 0, key_length = 0;
  PrimaryKeyProperties(extension, &key_offset, &key_length, nullptr);
  std::vector<FxRollColumn> rolls;
  for (const DbColumn& column : extension->columns) {
    if (column.offset >= key_offset && column.offset < key_offset + key_length) continue;
    const DbColumn* in_base = db_findcol(base, column.name.c_str());
    if (in_base) {
      rolls.push_back({column.length, column.offset, in_base->offset});
    } else if (!rolls.empty()) {
      aborterr(fmsg("fx_roll_incomplete", FileName(base_file), FileName(file), 0));
    }
  }
  return rolls;
}

}  // namespace

void FXDisk(FxInfo* fxi, FxEntry* entry, int file, int active) {
  entry->file = file;
  entry->active = active;
  if (!active && !roll_inactive_tables()) return;
  if (fxi->row_key && entry == fxi->entries.data()) {
    // The base row is read into it: never shorter than the table's records.
    entry->row.assign(std::max<std::size_t>(fxi->base_size, FileRecLen(fxi->file)), '\0');
    return;
  }
  int key_offset = 0, key_length = 0;
  PrimaryKeyProperties(FileDbt(file), &key_offset, &key_length, nullptr);
  entry->key_offset = key_offset;
  entry->key_length = key_length;
  if (file != stock_queue_extension) entry->rolls = roll_columns(fxi->file, file);
  if (!entry->rolls.empty()) {
    entry->rolled = 1;
    if (fxi->rolled_base.empty()) fxi->rolled_base.assign(FileRecLen(fxi->file), '\0');
  }
  if (entry->active || entry->rolled) entry->row.assign(FileRecLen(file), '\0');
}
