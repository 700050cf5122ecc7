// The price audit of order lines.
#include "src/orderlines/line_store/price_audit.h"

#include <cstdio>

#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

// The caller owns the handle variable and passes the same one each time; a value above 0 is
// returned without opening again.
int price_audit_open(int* handle) {
  if (*handle > 0) return *handle;
  char path[512];
  evalpath(path, SysKeyValue(oppaud_directory_key, "10"), oppaud_table);
  int opened = -1;
  if (AOpen(path, oppaud_table, 2, &opened, 0, 0) < 0 || opened < 0) return -1;
  *handle = opened;
  return opened;
}

// The earlier prices come from the line context and the new ones from its row, so both must still
// be in place when this is called.
int price_audit_write(const line_ctx* line, int handle) {
  oppaud_rec row{};
  std::snprintf(row.line_key, sizeof row.line_key, "%-14.14s", line->line.order_no);
  std::snprintf(row.user, sizeof row.user, "%.8s", ch_getuser());
  std::snprintf(row.date, sizeof row.date, "%.11s", Getsysdate());
  std::snprintf(row.time, sizeof row.time, "%.11s", Getsystime());
  row.list_price_before = line->list_price_before;
  row.list_price = line->line.list_price;
  row.price_before = line->price_before;
  row.price = line->line.net_price;
  return AWrite(handle, &row, sizeof row, 0) < 0 ? 0 : 1;
}
