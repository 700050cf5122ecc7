// The history row of a new order line, and the display order of the lines.
#include "src/cyclor/rows/order_line_history.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

// Adds history rows on instance 2 of the file and walks them in display order on instance 1. A
// walk begins with opdeth_display_position, which sets the place in key 2 that each
// opdeth_display_step moves on from. Rows are found by display key, but callers get back the line
// key.
opdeth_rec opdeth_new_line(const char* line_key) {
  opdeth_rec row{};
  // At most 14 bytes are copied, so the zeros from row{} still end both keys.
  std::memcpy(row.line_key, line_key, strnlen(line_key, 14));
  std::memcpy(row.display_key, line_key, strnlen(line_key, 14));
  return row;
}

int opdeth_exists(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  return FileFindKey(opdeth_file, 2, "D", 1, key) ? 1 : 0;
}

int opdeth_add_line(const char* line_key) {
  if (opdeth_exists(line_key)) return 1;
  const opdeth_rec history = opdeth_new_line(line_key);
  const int handle = FileHandle(opdeth_file, 2);
  // A negative handle skips the write and also gives 0.
  return handle >= 0 && AWrite(handle, &history, sizeof history, 0) >= 0 ? 1 : 0;
}

namespace {

constexpr int display_instance = 1;
constexpr int by_line = 1;
constexpr int by_display = 2;

void copy_line_key(const opdeth_rec& row, char* line_key) {
  std::snprintf(line_key, opdet_key_length + 1, "%.14s", row.line_key);
}

}  // namespace

void opdeth_display_position(const char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdeth_rec row{};
  // A hit swaps the key for up to 18 characters of display key, room for a generated line's 14
  // plus its four-digit sequence; a miss keeps the padded line key.
  if (FileRead(opdeth_file, display_instance, "D", by_line, key, 0, &row, 0))
    std::snprintf(key, sizeof key, "%.18s", row.display_key);
  else
    row_read(*Geterrcode(), "history row of the line");
  // Where the display steps start from: no row of that key is the usual
  // answer.
  if (!FileFindKey(opdeth_file, display_instance, "D", by_display, key))
    row_read(*Geterrcode(), "history rows of the order");
}

int opdeth_display_step(const char* order_no, const char* mode, char* line_key) {
  char key[121] = {};
  opdeth_rec row{};
  if (!FileRead(opdeth_file, display_instance, mode, by_display, key, 0, &row, 0)) return 0;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  // Past either end of the order the walk meets another order's row; the ten-character prefix
  // stops it there, leaving line_key untouched.
  if (std::strncmp(row.display_key, order, 10) != 0) return 0;
  copy_line_key(row, line_key);
  return 1;
}

int opdeth_display_line(const char* display_key, char* line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", display_key);
  opdeth_rec row{};
  // Shares instance 1 with the walk, so position again before stepping on.
  if (!FileRead(opdeth_file, display_instance, "D", by_display, key, 0, &row, 0)) return 0;
  copy_line_key(row, line_key);
  return 1;
}
