// The lines of one order in key order on a caller's order-line handle, as
// the legal-paper totals and document lists walk them.
#pragma once

struct opdet_rec;

class OrderLineCursor {
 public:
  // Positions the handle before the order's first line.
  OrderLineCursor(int line_handle, const char* order_no);
  // The next line of the order into *line; false past its last line.
  bool next(opdet_rec* line);

 private:
  int handle_;
  char order_[11];
  char key_[121];
};
