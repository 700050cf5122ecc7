// The history row of a new order line.
#include "src/cyclor/order_line_history.h"

#include <cstring>

opdeth_rec opdeth_new_line(const char* line_key) {
  opdeth_rec row{};
  std::memcpy(row.line_key, line_key, strnlen(line_key, 14));
  std::memcpy(row.display_key, line_key, strnlen(line_key, 14));
  return row;
}
