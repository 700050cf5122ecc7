// One pass over the rows of a contract table that share a key prefix, a row
// a call, with the first flag that the readers share: set by the caller to
// start, cleared by the first call, set again at the end of the pass.
#pragma once

#include <initializer_list>
#include <string>

// A key part that a row must carry: its row offset and width, and the value
// (left-justified to the width); an optional filter with an empty value
// matches any row.
struct RowFilter {
  int offset;
  int width;
  const char* value;
  bool optional = false;
};

struct RowScan {
  int file;
  int instance;
  int key_no = 1;
  const char* mode = "N";      // "N" forwards, "P" backwards
  bool back_on_exact = false;  // step back when the start key exists, so the first "N" returns it
};

// 1 with the next row of the pass in row, 0 at its end (no row, or a row
// outside the filters), when the first flag is set again. The first call
// positions on the start key (an exact find, so a missing key lies before
// its successors). A table that fails (any status but -2 and -4) ends the
// run with a message naming it, so a pass never takes it for its end.
int ScanNext(const RowScan& scan, const std::string& start_key, std::initializer_list<RowFilter> filters,
             void* row, int* first);

// True when the row carries every filter's value (a text ended early by
// its zero byte counts as blank-padded).
bool RowMatches(const void* row, std::initializer_list<RowFilter> filters);

// Counts the rows a reader gives under a mode: "M" stops once the count is
// above 2, "N" at the first row, any other mode counts every row.
template <class Reader>
int CountRows(const char* mode, Reader next) {
  int first = 1;
  int count = 0;
  while (next(&first)) {
    ++count;
    if ((mode && *mode == 'M' && count > 2) || (mode && *mode == 'N')) {
      first = 1;
      break;
    }
  }
  return count;
}
