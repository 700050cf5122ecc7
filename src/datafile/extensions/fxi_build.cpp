// The definition calls that fill a table's extension information: sizes,
// row-key mode, and per extension table its column map.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "src/datafile/extensions/fxi.h"

// Builds a table's extension definition in steps. FXInit resets the entries and the pending column
// map, FXCol fills that map, and TransferFXCols moves it into one entry and empties it for the
// next table. FXRowKey marks the first entry as selected and rolled, so entries must exist by
// then, and FXDisk must come later because it tests row_key.
FxEntry* FXInit(FxInfo* fxi, std::uint32_t x_size, std::uint32_t base_size, FxColumnList& columns) {
  fxi->x_size = x_size;
  fxi->base_size = base_size;
  if (fxi->entry_count > 0) fxi->entries.assign(fxi->entry_count, FxEntry{});
  columns.clear();
  return fxi->entries.empty() ? nullptr : fxi->entries.data();
}

void FXRowKey(FxInfo* fxi, int copy, FxKeyFunction key_function) {
  fxi->row_key = -1;
  fxi->copy = copy;
  fxi->key_function = key_function;
  FxEntry& own = fxi->entries.front();
  own.selected = own.sticky = own.rolled = 1;
}

void FXCol(FxColumnList& columns, const char* name, const void* x_field, const void* xstruct,
           const void* row_field, const void* row, int length, int file) {
  FxColumn column{};
  std::strncpy(column.name, name, FX_NAME_LENGTH);
  column.length = length;
  // Only the distance between the two addresses is kept, so it applies to whichever record buffer
  // is passed later; excise_type in slcust_xstruct gives 2.
  column.x_offset = static_cast<std::int32_t>(static_cast<const char*>(x_field) - static_cast<const char*>(xstruct));
  column.row_offset = static_cast<std::int32_t>(static_cast<const char*>(row_field) - static_cast<const char*>(row));
  if (!columns.emplace(column.name, column).second) {
    char text[128];
    std::snprintf(text, sizeof text, "Extension file %d : duplicate column name %s", file, column.name);
    aborterr(text);
  }
}

void TransferFXCols(FxEntry* entry, FxColumnList& columns) {
  entry->columns.clear();
  for (const auto& [name, column] : columns) entry->columns.push_back(column);
  columns.clear();
}
