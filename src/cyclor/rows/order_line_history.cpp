// The history row of a new order line.
#include "src/cyclor/rows/order_line_history.h"

#include <cstdio>
#include <cstring>

#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"

opdeth_rec opdeth_new_line(const char* line_key) {
  opdeth_rec row{};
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
  return handle >= 0 && AWrite(handle, &history, sizeof history, 0) >= 0 ? 1 : 0;
}
