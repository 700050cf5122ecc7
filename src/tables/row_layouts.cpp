// Copying the fields of a record kind between its native and SQL rows.
#include "src/tables/row_layouts.h"

#include <cstring>

// Walks each field entry by entry, finding entry n at the field's offset plus n times its width in
// both rows, so entries must lie side by side.
void layout_copy(std::span<const LayoutField> fields, int direction, char* sql_row, char* native_row) {
  for (const LayoutField& field : fields) {
    for (int entry = 0; entry < field.entries; ++entry) {
      char* native = native_row + field.native_offset + entry * field.width;
      char* sql = sql_row + field.sql_offset + entry * field.width;
      const char* from = direction ? native : sql;
      char* to = direction ? sql : native;
      if (field.kind == LayoutField::text) {
        // With a width of 9, at most 8 characters are taken and the terminator lands on byte 8 at
        // the latest.
        const std::size_t length = strnlen(from, static_cast<std::size_t>(field.width - 1));
        std::memcpy(to, from, length);
        to[length] = '\0';
      } else {
        std::memcpy(to, from, static_cast<std::size_t>(field.width));
      }
    }
  }
}

void layout_map(std::span<const LayoutField> fields, int direction, void* sql_row, std::size_t sql_size,
                void* native_row, std::size_t native_size) {
  // Without this clearing, bytes that no field covers and those after a short text would keep old
  // contents.
  if (direction)
    std::memset(sql_row, 0, sql_size);
  else
    std::memset(native_row, 0, native_size);
  layout_copy(fields, direction, static_cast<char*>(sql_row), static_cast<char*>(native_row));
}
