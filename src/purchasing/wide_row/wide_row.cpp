// Rows of the wide table in their native and SQL layouts.
#include "src/purchasing/wide_row/wide_row.h"

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

// Moves rows between a table and the programs' memory, converting them when the data lie in an SQL
// database. One table of offsets drives both directions, so reading and writing cannot disagree
// about where a field lies. Reads pass through a shared helper that maps the row after a
// successful read, and a write maps the row before storing it. Without SQL the native row goes
// straight to the storage call, and no mapping takes place.
enum class kind { bytes, text, real, integer };

// One field or group: where it lies in each layout, the element width, how
// many elements the SQL form keeps and how it is copied.
struct mapping {
  int native_offset;
  int sql_offset;
  int width;
  int elements;
  kind copied;
};

// The entries must follow both layouts without gaps. A ten-element group still takes 31 elements
// natively: the texts at 100 are 18 wide, so the next field starts at 100 + 31 * 18 = 658 natively
// but at 100 + 10 * 18 = 280 in SQL. The last group ends at 4127 + 682 = 4809 and 1481 + 220 =
// 1701, the two row sizes.
constexpr mapping mappings[] = {
    {0, 0, 100, 1, kind::bytes},       {100, 100, 18, 10, kind::text},    {658, 280, 8, 10, kind::real},
    {906, 360, 4, 10, kind::text},     {1030, 400, 8, 10, kind::real},    {1278, 480, 22, 10, kind::text},
    {1960, 700, 4, 1, kind::text},     {1964, 704, 10, 1, kind::text},    {1974, 714, 26, 2, kind::text},
    {2026, 766, 4, 10, kind::text},    {2150, 806, 4, 10, kind::text},    {2274, 846, 4, 10, kind::text},
    {2398, 886, 2, 10, kind::text},    {2460, 906, 2, 10, kind::text},    {2522, 926, 2, 10, kind::text},
    {2584, 946, 2, 10, kind::text},    {2646, 966, 12, 3, kind::text},    {2682, 1002, 8, 10, kind::real},
    {2930, 1082, 8, 10, kind::real},   {3178, 1162, 8, 10, kind::real},   {3426, 1242, 2, 1, kind::text},
    {3428, 1244, 11, 1, kind::text},   {3439, 1255, 2, 1, kind::text},    {3441, 1257, 4, 1, kind::integer},
    {3445, 1261, 22, 10, kind::text},  {4127, 1481, 22, 10, kind::text},
};

// Copies one element: a text up to its terminating zero (cut to the width,
// the last byte kept zero), any other kind byte for byte.
void copy_element(char* to, const char* from, int width, kind copied) {
  if (copied != kind::text) {
    std::memcpy(to, from, static_cast<std::size_t>(width));
    return;
  }
  // The bytes after the text are not written here; they are zero because wide_row_map clears the
  // target first.
  const std::size_t length = strnlen(from, static_cast<std::size_t>(width - 1));
  std::memcpy(to, from, length);
}

}  // namespace

void wide_row_map(int direction, void* sql_row, void* native_row) {
  auto* sql = static_cast<char*>(sql_row);
  auto* native = static_cast<char*>(native_row);
  // Besides ending the texts, this leaves elements 11 to 31 of the shortened groups zero when the
  // native row is the target.
  std::memset(direction ? sql : native, 0, direction ? wide_row_sql_size : wide_row_native_size);
  for (const mapping& m : mappings)
    for (int i = 0; i < m.elements; ++i) {
      char* native_element = native + m.native_offset + m.width * i;
      char* sql_element = sql + m.sql_offset + m.width * i;
      if (direction)
        copy_element(sql_element, native_element, m.width, m.copied);
      else
        copy_element(native_element, sql_element, m.width, m.copied);
    }
}

namespace {

int wide_read_row(int handle, int mode, char* key, int lock, void* native_row) {
  if (!Ansisql()) return ARead(handle, mode, key, 1, lock, native_row, wide_row_native_size);
  char sql[wide_row_sql_size];
  const int status = ARead(handle, mode, key, 1, lock, sql, wide_row_sql_size);
  // Mapping after a failed read would clear the caller's row, so it is done on success alone.
  if (status >= 0) wide_row_map(0, sql, native_row);
  *Geterrcode() = status;
  return status;
}

}  // namespace

int wide_row_read_next(int handle, char* key, int lock, void* native_row) {
  const int status = wide_read_row(handle, readmode::next, key, lock, native_row);
  if (status < 0) {
    // The key may have no next row, and the caller must then not find an earlier row's data here.
    std::memset(native_row, 0, wide_row_native_size);
    *Geterrcode() = status;
  }
  return status;
}

int wide_row_read(int handle, char* key, int lock, void* native_row) {
  return wide_read_row(handle, readmode::exact, key, lock, native_row);
}

int wide_row_write(int handle, const void* native_row) {
  if (!Ansisql()) return AWrite(handle, native_row, wide_row_native_size, 1);
  char sql[wide_row_sql_size];
  char native[wide_row_native_size];
  // The mapping takes a pointer to non-const data, so it works on a copy and the caller's row
  // stays const.
  std::memcpy(native, native_row, sizeof native);
  wide_row_map(1, sql, native);
  const int status = AWrite(handle, sql, wide_row_sql_size, 1);
  *Geterrcode() = status;
  return status;
}
