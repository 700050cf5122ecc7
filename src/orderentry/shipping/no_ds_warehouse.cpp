// Whether the document code "ds" names a despatch document rather than a
// real warehouse.
#include "src/orderentry/shipping/no_ds_warehouse.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/orderlines/upper_calls.h"

namespace {

// Decides once whether "ds" lacks a warehouse row and keeps the answer in ds_answer until
// no_ds_warehouse_forget clears it. The answer is -1 when the setting is not on, 0 when the row
// exists and 1 when it is missing. Another read status stays unknown: the caller gets 0 and the
// next call tries again.
constexpr int kUnknown = -2;
constexpr int kStatusMissing = -2;
constexpr int kWarehouseInstance = 1;

int ds_answer = kUnknown;

int worked_out() {
  if (!SysKeyYes("ST_INSTAL", "10")) return -1;
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", "ds");
  stkwh_rec warehouse{};
  if (FileRead(stkwh_file, kWarehouseInstance, "D", 1, key, 0, &warehouse, 0)) return 0;
  return *Geterrcode() == kStatusMissing ? 1 : kUnknown;
}

}  // namespace

int no_ds_warehouse(const char* code) {
  if (std::strncmp(code, "ds", 2) != 0) return 0;
  if (ds_answer == kUnknown) {
    // The lookup can change the shared status code, so the caller's value is put back afterwards.
    const int status = *Geterrcode();
    ds_answer = worked_out();
    *Geterrcode() = status;
  }
  return ds_answer == kUnknown ? 0 : ds_answer;
}

void no_ds_warehouse_forget() { ds_answer = kUnknown; }

namespace {
// Provided to the order lines: the despatch-document warehouse check.
[[maybe_unused]] const bool no_ds_warehouse_provided_to_orderlines =
    orderlines_upper_calls().no_ds_warehouse.provide(no_ds_warehouse);
}  // namespace
