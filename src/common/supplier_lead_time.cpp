// A supplier's lead time for a stock item.
#include "src/common/supplier_lead_time.h"

#include <cstdio>

#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/supplier_stock_info.h"
#include "src/stock/stock_lead_time.h"

int supplier_lead_time(const char* supplier, const stock_rec* stock, const char* directory) {
  static int handle = -1;
  if (handle < 0) {
    char path[PATH_TEXT_SIZE];
    evalpath(path, directory, "posinf.m");
    if (AOpen(path, nullptr, 0, &handle, 0, 0) < 0 || handle < 0) {
      handle = -1;
      return 0;
    }
    WatchHandleClose(&handle, "supplier_lead_time");
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-22.22s", supplier, reinterpret_cast<const char*>(stock));
  posinf_rec info{};
  double days = -1;
  // A row that cannot be read is not a supplier without a lead time of his own.
  if (row_or_stop(ARead(handle, readmode::exact, key, 1, lockflag::none, &info, sizeof info), "posinf.m"))
    days = info.lead_time;
  if (days == -1) days = stock_purchase_lead_time(*stock);
  return static_cast<int>(days);
}
