// Scans of the rows under a key prefix.
#include "src/tables/prefix_scan.h"

#include <cstdio>
#include <cstring>

// Positions a table on a key, then steps on row by row until one no longer carries the prefix.
// start must run first, since next compares against what it kept.
int PrefixScan::start(Find find, const char* key, int prefix_width, int lock_flag, int scan_instance) {
  char position[121];
  std::snprintf(position, sizeof position, "%s", key);
  find(position, scan_instance, 'D', 1);
  // One byte of the buffer is the terminator, so a width of 10 compares 8 characters.
  width = prefix_width < static_cast<int>(sizeof prefix) ? prefix_width : static_cast<int>(sizeof prefix) - 1;
  std::snprintf(prefix, sizeof prefix, "%-*.*s", width, width, key);
  lock = lock_flag;
  instance = scan_instance;
  return -1;
}

int PrefixScan::next(Read read, void* record) const {
  char* row = static_cast<char*>(record);
  if (!read(record, lock, instance, 'N', 1, row)) return 0;
  return std::strncmp(row, prefix, static_cast<std::size_t>(width)) == 0 ? 1 : 0;
}
