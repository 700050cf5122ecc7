// The transport plan of a line on its details form.
#include "src/orderlines/detail_steps/details_transport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/upper_calls.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int plan_instance = 2;

bool planned_by_line(const order_ctx& order, const line_ctx& line) {
  return line_transport_planning(order) && order.header_ext->planning_level[0] == '1' &&
         line.line_ext.planning_required[0] == 'Y';
}

// The plan's key: the line's own, given to a new line first as the line's
// store will number it (into an insert, the inserted line's number).
std::string plan_key(const order_ctx& order, line_ctx* line) {
  if (line->reading != -1)
    std::memcpy(line->line.order_no, line_store_key_of(order, *line).c_str(), opdet_key_length);
  return opdet_key_of(line->line);
}

}  // namespace

bool line_transport_planning(const order_ctx& order) {
  return UsingDA0746() && UsingDA0820() && (order.mode & order_mode::sales_order);
}

void details_transport_plan(order_ctx* order, line_ctx* line) {
  if (!planned_by_line(*order, *line)) return;
  orderlines_upper_calls().transport_plan_entry(order->header->customer, plan_key(*order, line).c_str());
}

bool details_transport_plan_accepted(order_ctx* order, line_ctx* line, char plan_flag_before) {
  if (!planned_by_line(*order, *line) || (line->reading == -1 && plan_flag_before == 'Y')) return true;
  return orderlines_upper_calls().transport_plan_entry(order->header->customer, plan_key(*order, line).c_str()) == -1;
}

void details_transport_plan_abandoned(const order_ctx& order, const line_ctx& line) {
  if (!line_transport_planning(order) || line.reading == -1 || opdet_lineno(line.line) <= 0) return;
  // The plan was written under the key the line's store gives it (the
  // price check may since have given the line another).
  char key[121];
  std::snprintf(key, sizeof key, "%.14s", line_store_key_of(order, line).c_str());
  opordtp_rec plan{};
  if (!FileLockRow(opordtp_file, plan_instance, key, &plan, nullptr, lockwait::retry, 0)) return;
  const bool erased = FileDelete(opordtp_file, plan_instance) != 0;
  FileUnlock(opordtp_file, plan_instance);
  // The plan of a line that was never stored would be left without its line.
  if (!erased) fpopmsg("tplan_not_removed", key, dbi_error_text(), 0);
}
