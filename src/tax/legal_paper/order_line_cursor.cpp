// The lines of one order in key order on a caller's order-line handle.
#include "src/tax/legal_paper/order_line_cursor.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/row_access.h"

OrderLineCursor::OrderLineCursor(int line_handle, const char* order_no) : handle_(line_handle) {
  std::snprintf(order_, sizeof order_, "%-10.10s", order_no ? order_no : "");
  std::snprintf(key_, sizeof key_, "%s", order_);
  // The order number alone matches no line key: the failed exact read leaves
  // the handle before the order's first line.
  opdet_rec scratch{};
  ARead(handle_, readmode::exact, key_, 1, lockflag::none, &scratch, sizeof scratch);
}

bool OrderLineCursor::next(opdet_rec* line) {
  if (ARead(handle_, readmode::next, key_, 1, lockflag::none, line, sizeof *line) != dbstatus::ok) return false;
  return std::strncmp(key_, order_, 10) == 0;
}
