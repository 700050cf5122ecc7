// Key reads of the letters library's smaller tables.
#include "src/cheques/key_rows.h"

#include <cstdio>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

namespace {

// A null key becomes an empty one, and a key over 120 characters is cut.
void key_rows_copy_key(char (&buffer)[121], const char* key) { std::snprintf(buffer, sizeof buffer, "%s", key ? key : ""); }

}  // namespace

int key_row_read(int handle, const char* key, int key_no, int lock, void* row, int size) {
  char wanted[121];
  key_rows_copy_key(wanted, key);
  return ARead(handle, readmode::exact, wanted, key_no, lock, row, size) == dbstatus::ok;
}

int key_row_position(int handle, const char* key, int key_no) {
  char wanted[121];
  key_rows_copy_key(wanted, key);
  const int placed = ARead(handle, readmode::exact, wanted, key_no, lockflag::none, nullptr, 0);
  // A missing key still counts as placed, since the next read can go on from where it would stand.
  return placed == dbstatus::ok || dbstatus::no_row(placed);
}

// With rows "A" and "C" on file, "B" gives "C", while "C" gives 0 at the end of the table.
int key_row_next(int handle, const char* key, int key_no, int lock, void* row, int size) {
  if (!key_row_position(handle, key, key_no)) return 0;
  char after[121] = {};
  if (ARead(handle, readmode::next, after, key_no, lock, row, size) == dbstatus::ok) return 1;
  if (*Geterrcode() != dbstatus::end_of_file) return 0;
  // The rewind reads into a scratch row, without a lock, so the caller's row is not overwritten.
  std::vector<char> first(static_cast<size_t>(size));
  char start[121] = {};
  const int rewound = ARead(handle, readmode::first, start, key_no, lockflag::none, first.data(), size);
  // The rewind changed the status, so the end of file is put back; if the rewind itself failed,
  // its own status stays.
  if (rewound == dbstatus::ok || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
  return 0;
}
