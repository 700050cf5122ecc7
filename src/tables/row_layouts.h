// Field maps between a record kind's wide native row and its narrower SQL
// row: each field by its native and SQL offset, width and the number of
// entries the SQL row carries.
#pragma once

#include <cstddef>
#include <span>

struct LayoutField {
  enum Kind { text, bytes } kind;  // text: n characters in n + 1 bytes
  int width;                       // bytes of one entry
  int native_offset;
  int sql_offset;
  int entries;                     // entries copied (the SQL row's count)
};

// Copies the fields between the two rows: a non-zero direction fills the SQL
// row from the native row, zero the native row from the SQL row. A text is
// copied as a zero-terminated string that never runs past its width; other
// fields as raw bytes. Nothing else of the destination is touched.
void layout_copy(std::span<const LayoutField> fields, int direction, char* sql_row, char* native_row);

// The conversion of a record kind: clears the whole destination row (the SQL
// row of sql_size bytes when direction is non-zero, else the native row of
// native_size bytes), then copies the fields.
void layout_map(std::span<const LayoutField> fields, int direction, void* sql_row, std::size_t sql_size,
                void* native_row, std::size_t native_size);
