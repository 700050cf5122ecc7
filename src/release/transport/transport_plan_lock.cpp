// Orders held by a planning batch in progress.
#include "src/release/transport/transport_plan_lock.h"

#include <cstdio>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/row_status.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_tables.h"

namespace {

// Follows a plan detail to its batch and tests that batch's status. The "OPTPLNLOCK" setting is
// asked first, then the planning level picks the keys: the order number alone, or the key of each
// line in turn. The results share one scheme of 1 held, 0 free and a negative status for a
// failure, so a failed read is never passed on as a free order.
int read_failure() {
  const int status = *Geterrcode();
  return status < 0 ? status : dbstatus::error;
}

// 1 when the detail of the key (order number and line part) names a batch
// in progress, 0 when there is no such detail or batch, else the status.
int detail_in_progress_batch(const std::string& detail_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", detail_key.c_str());
  optrnsd_rec detail{};
  if (!FileRead(optrnsd_file, 1, "D", 1, key, 0, &detail, 0))
    return no_row_of(optrnsd_file, 1) ? 0 : read_failure();
  // The batch number is the first eight characters of the combined batch, load and drop text.
  std::snprintf(key, sizeof key, "%-8.8s", detail.batch_load_drop);
  tpexpb_rec batch{};
  if (!FileRead(tpexpb_file, 1, "D", 1, key, 0, &batch, 0)) return no_row_of(tpexpb_file, 1) ? 0 : read_failure();
  return batch.status[0] == planning_status::in_batch ? 1 : 0;
}

}  // namespace

int transport_plan_in_progress(const char* order_number, const ophead_xstruct& header_ext) {
  if (SysKeyYes("OPTPLNLOCK", "10")) return 0;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  if (header_ext.planning_level[0] == planning_level::by_order) {
    // The header's own status settles most of this without reading the detail: unless it says "in
    // batch", the order is free.
    if (header_ext.planning_status[0] != planning_status::in_batch) return 0;
    return detail_in_progress_batch(order);
  }
  if (header_ext.planning_level[0] != planning_level::by_line) return 0;
  bool read_whole = true;
  // The first line that is held or cannot be read ends the search, and its result is returned as
  // it stands.
  for (const std::string& line_key : order_line_keys(order, &read_whole))
    if (const int held = detail_in_progress_batch(line_key); held != 0) return held;
  // The lines that were found are tested even if the walk broke off, since one held line is answer
  // enough. Only when none is held does an incomplete walk count as a failure.
  return read_whole ? 0 : read_failure();
}
