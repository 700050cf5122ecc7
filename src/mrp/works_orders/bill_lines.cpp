// Reading a bill's lines for the works-order explosion and cost lines.
#include "src/mrp/works_orders/bill_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"

std::string wo_bill_key(const char* text) {
  char key[wo_bill_key_length + 1];
  std::snprintf(key, sizeof key, "%-22.22s", text);
  return key;
}

// Copies the key into a zeroed buffer of its own, because the read takes a writable key. Any
// status of 0 or more counts as found, so callers need only test for 1, 0 or negative.
int wo_row_read(int handle, const char* key_text, int lock, void* row, int length) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", key_text);
  const int status = ARead(handle, readmode::exact, key, 1, lock, row, length);
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : status;
}

bool wo_bill_line_next(int handle, char* key, bool exact_first, const std::string& bill, bmassd_rec* line,
                       int* status) {
  *status = 0;
  // -2 stands for "go on to the next row": set at once when no exact read is asked for, and also
  // acted on when the exact read itself answers it.
  int read = exact_first ? ARead(handle, readmode::exact, key, 1, lockflag::none, line, sizeof *line) : -2;
  if (read == -2) read = ARead(handle, readmode::next, key, 1, lockflag::none, line, sizeof *line);
  if (read < 0) {
    if (!dbstatus::no_row(read)) *status = read;
    return false;
  }
  // A row whose first 22 characters differ belongs to another bill and ends the walk with *status
  // still 0, which tells it from a failure.
  return std::memcmp(line->bundle_key, bill.data(), wo_bill_key_length) == 0;
}
