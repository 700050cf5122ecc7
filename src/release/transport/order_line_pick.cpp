// The pick of one line of an order in a browse of its lines.
#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/release/transport/transport_menu.h"

// Lets the operator pick one line from a browse limited to a single order. The order number is
// padded to ten characters and the upper limit adds "~~~~", which in ASCII sorts after digits and
// letters in the four line-number places, so "4711" covers its lines only. Unless accept was
// pressed it returns 0 and leaves line_key untouched; otherwise line_key needs room for 15 bytes.
int order_line_pick(const char* order_number, char* line_key) {
  opdet_rec row{};
  char low[121], high[121], key[121];
  std::snprintf(low, sizeof low, "%-10.10s", order_number);
  std::snprintf(high, sizeof high, "%-10.10s~~~~", order_number);
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  brrange(low, high);
  BrFormat(1, fmsg("OrderLine", 0), 'S', 4, 0, row.lineno, 0);
  BrFormat(2, fmsg("warehouse", 0), 'S', 2, 0, row.warehouse, 0);
  BrFormat(3, fmsg("product", 0), 'S', 20, 0, row.product, 0);
  brmsg(1, fmsg("browse_list_1", 0));
  browse(3, FileHandle(opdet_file, 1), key, 14, 1, reinterpret_cast<char*>(&row), static_cast<int>(sizeof row));
  if (*Getgotkey() != fkey::accept) return 0;
  std::snprintf(line_key, 15, "%-10.10s%-4.4s", row.order_no, row.lineno);
  return 1;
}
