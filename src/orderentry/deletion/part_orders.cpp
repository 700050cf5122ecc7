// Finding an order's part orders and what their lines hold.
#include "src/orderentry/deletion/part_orders.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/orderentry/serials/order_lines_walk.h"

namespace {

// Read-only instances, apart from the ones the cycle holds its locks on.
constexpr int scan_instance = 3;

}  // namespace

std::vector<std::string> part_order_numbers(const char* order_no, int* status) {
  std::string prefix(order_no, strnlen(order_no, 10));
  prefix.erase(prefix.find_last_not_of(' ') + 1);
  prefix += '/';
  std::vector<std::string> numbers;
  int scanned = dbstatus::ok;
  // "No row" ends the scan; any other failure is the scan's status.
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  // The prefix is no whole number: the exact read only places the scan.
  if (!FileFindKey(ophead_file, scan_instance, "D", 1, key) && !dbstatus::no_row(*Geterrcode())) scanned = *Geterrcode();
  ophead_rec row{};
  while (scanned == dbstatus::ok) {
    if (!FileRead(ophead_file, scan_instance, "N", 1, key, 0, &row, 0)) {
      if (!dbstatus::no_row(*Geterrcode())) scanned = *Geterrcode();
      break;
    }
    if (std::strncmp(row.order_no, prefix.c_str(), prefix.size()) != 0) break;
    numbers.emplace_back(row.order_no, strnlen(row.order_no, 10));
  }
  if (status) *status = scanned;
  return numbers;
}

bool orders_hold_goods(const std::vector<std::string>& numbers) {
  bool goods = false;
  for (const std::string& number : numbers)
    each_order_line(scan_instance, number.c_str(), [&goods](const opdet_rec& line) {
      goods = line.line_type[0] == 'P' || line.line_type[0] == 'S';
      return !goods;
    });
  return goods;
}
