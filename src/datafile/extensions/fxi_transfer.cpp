// Moving columns between extension rows, the extension record and the base row.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "src/datafile/extensions/fxi.h"

// Moves values between the extension record, an entry's row and the base row. FXTransfer copies
// between record and entry row, 'I' filling the record; otherwise it also stamps the base key into
// unrolled entries. FXRollCopy links entry row and base row, 'I' filling the entry row, so reading
// rolled columns takes FXRollCopy first and writing them takes it last.
std::string FXBaseKey(const FxInfo* fxi, const char* base_row) {
  if (fxi->base_key_function) return fxi->base_key_function(base_row);
  std::string key(base_row + fxi->base_key_offset, fxi->base_key_length);
  std::replace(key.begin(), key.end(), '\0', ' ');
  return key;
}

std::string FXExtensionKey(const std::string& base_key, int width) {
  // Cuts at the first zero byte or at width, then pads with blanks: "AB" with width 4 becomes "AB"
  // and two blanks.
  const std::size_t length = std::min<std::size_t>(strnlen(base_key.c_str(), base_key.size()), width);
  std::string key(base_key, 0, length);
  key.resize(static_cast<std::size_t>(width), ' ');
  return key;
}

std::string FXRecordKey(FxInfo* fxi, char* xstruct, int key_index) {
  if (!fxi->key_function) aborterr("Read with ROWKEY but no keysfunc");
  std::vector<char> scratch(fxi->entries.front().row.size(), '\0');
  const char* key = fxi->key_function(scratch.data(), xstruct, 'O', key_index);
  // The key may start inside the buffer, as KeysCURRA returns byte 65 for index 2, so the length
  // limit counts from there.
  const char* end = scratch.data() + scratch.size();
  return std::string(key, strnlen(key, static_cast<std::size_t>(end - key)));
}

void FXTransfer(FxInfo* fxi, FxEntry* entry, char* xstruct, const char* base_row, char direction) {
  char* row = entry->row.data();
  const bool in = direction == 'I';
  for (const FxColumn& column : entry->columns) {
    if (in) std::memcpy(xstruct + column.x_offset, row + column.row_offset, column.length);
    else std::memcpy(row + column.row_offset, xstruct + column.x_offset, column.length);
  }
  if (!in && !entry->rolled && base_row) {
    const std::string key = FXExtensionKey(FXBaseKey(fxi, base_row), entry->key_length);
    std::memcpy(row + entry->key_offset, key.data(), key.size());
  }
  const bool own_entry = fxi->row_key && entry == fxi->entries.data();
  if (own_entry) {
    if (fxi->copy) {
      if (in) std::memcpy(xstruct, row, fxi->base_size);
      else std::memcpy(row, xstruct, fxi->base_size);
    }
    // Runs after the full copy, which would otherwise overwrite the key text or the parts it
    // writes.
    if (fxi->key_function) fxi->key_function(row, xstruct, direction, 0);
  }
  if (entry->hook) entry->hook(row, xstruct, direction);
}

void FXRollCopy(FxEntry* entry, char* base_row, char direction) {
  char* row = entry->row.data();
  for (const FxRollColumn& roll : entry->rolls) {
    if (direction == 'I') std::memcpy(row + roll.row_offset, base_row + roll.base_offset, roll.length);
    else std::memcpy(base_row + roll.base_offset, row + roll.row_offset, roll.length);
  }
}
