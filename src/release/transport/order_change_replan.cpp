// A planned order's date or delivery address changed: the supply side hears
// of the new date of its back-to-back lines, and planned items go back to
// the planner.
#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/release/demand_supply.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_replanning.h"
#include "src/release/transport/transport_tables.h"

namespace {

bool address_changed(const ophead_rec& header, const ophead_xstruct& header_ext, const char previous[6][34]) {
  for (int i = 0; i < 5; ++i)
    if (field_text(header.address[i], sizeof header.address[i]) != field_text(previous[i], 34)) return true;
  return field_text(header_ext.postcode, sizeof header_ext.postcode) != field_text(previous[5], 34);
}

}  // namespace

void order_address_date_changed(const ophead_rec& header, ophead_xstruct& header_ext, const char* previous_date,
                                const char previous_address[6][34]) {
  // The order's required date, of which the caller kept the previous one.
  const std::string new_date = field_text(header.date_required, sizeof header.date_required);
  const std::string old_date = trimmed_right(previous_date);
  const bool date_changed = new_date != old_date;
  if (!date_changed && !address_changed(header, header_ext, previous_address)) return;
  const int change = datchk(new_date.c_str()) > datchk(old_date.c_str()) ? demand_change::date_earlier
                                                                          : demand_change::date_later;
  const char level = header_ext.planning_level[0];
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", header.order_no);
  // Each row that fails marks the open transaction (the header's change) failed.
  const bool walked = walk_order_lines(order, true, [&](opdet_rec& line, opdet_xstruct& ext) {
    if (date_changed && line_back_to_back(header, line) &&
        !write_opdmsup_row(header, &header_ext, line, ext, line.qty_ordered, change))
      return false;
    if (send_back_for_replanning(ext.planning_status) && level == planning_level::by_line &&
        !mark_transport_replan(std::string(line.order_no, opdet_key_length).c_str()))
      return false;
    return true;
  });
  if (!walked) {
    const std::string why = std::string("the lines of order ") + order + " could not be read or rewritten";
    dbi_failx(why.c_str());
    return;
  }
  if (send_back_for_replanning(header_ext.planning_status) && level == planning_level::by_order) mark_transport_replan(order);
}
