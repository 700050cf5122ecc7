// Whether a table exists, found by opening it, and the progress line of
// creating one.
#include "src/datafile/directory/table_exists.h"

#include <cstdio>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"

int table_exists(const char* path) {
  int handle = dbi_open(path, 2, 0, 0);
  if (handle >= 0) {
    dbi_close(handle, 0);
    *Geterrcode() = -1;
    return -1;
  }
  if (*Geterrcode() == dbstatus::table_held) {
    *Geterrcode() = -2;
    return -1;
  }
  // A table that is there but cannot be opened (damaged) is no table to make.
  if (*Geterrcode() != dbstatus::missing) return -1;
  *Geterrcode() = 0;
  return 0;
}

void print_create_step(const char* title, const char* file_name) {
  std::printf("%-30.30s - %-10.10s ...", title, file_name);
  std::fflush(stdout);
}
