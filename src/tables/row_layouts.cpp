// Copying the fields of a record kind between its native and SQL rows.
#include "src/tables/row_layouts.h"

#include <cstring>

void layout_copy(std::span<const LayoutField> fields, int direction, char* sql_row, char* native_row) {
  for (const LayoutField& field : fields) {
    for (int entry = 0; entry < field.entries; ++entry) {
      char* native = native_row + field.native_offset + entry * field.width;
      char* sql = sql_row + field.sql_offset + entry * field.width;
      const char* from = direction ? native : sql;
      char* to = direction ? sql : native;
      if (field.kind == LayoutField::text) {
        const std::size_t length = strnlen(from, static_cast<std::size_t>(field.width - 1));
        std::memcpy(to, from, length);
        to[length] = '\0';
      } else {
        std::memcpy(to, from, static_cast<std::size_t>(field.width));
      }
    }
  }
}
