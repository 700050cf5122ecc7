// Reading and closing original orders.
#include "src/orderlines/original_orders/original_order_close.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/original_orders/original_order_links.h"

namespace {

constexpr int kOrderNumber = 10;

}  // namespace

int orig_order_header_read(int ophead_handle, const char* number, ophead_rec* header, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  if (HandleFileRead(ophead_file, ophead_handle, "D", 1, key, lock ? lockflag::lock : lockflag::none, header, 0))
    return -1;
  fpopmsg("oo_gone", key, 0);
  finish(0);
}

int orig_order_close(int ophead_handle, int oporigx_handle, const char* number) {
  char order[kOrderNumber + 1];
  std::snprintf(order, sizeof order, "%-10.10s", number);
  if (origx_order_has_lines(oporigx_handle, order)) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  ophead_rec header{};
  if (!HandleFileRead(ophead_file, ophead_handle, "D", 1, key, lockflag::lock, &header, 0)) return 0;
  header.status[0] = ophead_status::deleted;
  return HandleFileRewrite(ophead_file, ophead_handle, &header) ? -1 : 0;
}
