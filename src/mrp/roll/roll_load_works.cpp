// The works-order loader of the stock roll: the finished product still to be
// made (supply) and the components still to be issued (demand).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/globals/status.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/datafile/settings/module_switches.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_tables.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_key.h"

namespace {

// Turns works orders into supply of the product they make and demand for the components they need.
// mr_roll_load_works opens the header table and posts the finished products first, then opens the
// line table and posts the components, whose orders are looked up through the same header handle.
// The pair below holds what is still to be made and a use figure that depends on mps_use_up. The
// planning fence sets the quantity of later entries to zero in both parts and leaves their gross
// quantity as it was.
struct works_quantities {
  double remaining;
  double use;
};

// For 100 required, 40 finished, 5 rejected and a reject percentage of 10, with both reject
// settings on, remaining goes from 60 to 55 to 45 and use from 100 to 95 to 85. Under mps_use_up
// the result is 45 and 85; without it use is 45 as well.
works_quantities works_header_quantities(const mr_settings& s, const bmwoh_rec& order) {
  works_quantities q{};
  // Status 'C' leaves remaining at zero and counts what was finished as use.
  // works_finished_products lets such orders through only under mps_use_up.
  if (order.status[0] == 'C') {
    q.use = order.quantity_finished;
    return q;
  }
  q.remaining = order.quantity_required - order.quantity_finished;
  q.use = order.quantity_required;
  if (s.include_rejected) {
    const double rejected = std::max(order.quantity_rejected, 0.0);
    q.remaining -= rejected;
    q.use -= rejected;
  }
  if (s.rejects) {
    const double rejects = order.reject_percentage / 100 * order.quantity_required;
    // The percentage is of the full required quantity, not of what remains, and is taken only from
    // a figure still above zero.
    if (q.remaining > 0) q.remaining -= rejects;
    if (q.use > 0) q.use -= rejects;
  }
  q.remaining = std::max(q.remaining, 0.0);
  q.use = s.mps_use_up ? std::max(order.quantity_finished, q.use) : q.remaining;
  return q;
}

// True from the fence day on: with today at 100 and a fence of 20, day 120 is beyond it and day
// 119 is not. A context of zero or a fence of zero turns the test off.
bool works_beyond_fence(const mr_settings& s, int day) {
  return s.context != 0 && s.mps_plan_fence > 0 && day >= s.today + s.mps_plan_fence;
}

constexpr int works_project_file = 838;  // bmwohpr.m, the header's project extension
constexpr std::size_t works_project_offset = 12;
constexpr std::size_t works_project_width = 22;

void works_finished_products(int work_handle, mr_roll_load_state& state, int headers, RollProjects& projects,
                             const char* warehouse, const char* product) {
  const mr_settings& s = state.settings;
  bmwoh_rec order;
  auto each = [&] {
    // Needed for the walk over several warehouses, which does not narrow the rows by product.
    if (field_text(order.product, 20) != trimmed_right(product)) return;
    if (!s.multi_warehouse && std::strncmp(order.warehouse, warehouse, 2) != 0) return;
    if (projects.linked(order.order_number, 12, works_project_offset, works_project_width) != RollProjectLink::none)
      return;
    if (order.trial_kit[0] != 'N' && !s.trial_works_orders) return;
    if (order.status[0] == 'C' && !s.mps_use_up) return;
    const works_quantities q = works_header_quantities(s, order);
    // Under mps_use_up an order with nothing left to make still goes in if it has a use, with a
    // remaining quantity of zero.
    if (q.remaining <= 0 && !(s.mps_use_up && q.use > 0)) return;
    const int day = roll_date_day(&order, offsetof(bmwoh_rec, date_required));
    if (day <= 0) {
      fpopmsg("bad_wo_date", field_text(order.order_number, 10).c_str(), 0);
      return;
    }
    mr_roll_entry entry = mr_roll_new_entry(state, order.warehouse, product, day, roll_class_supply, 'F');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", order.order_number);
    std::snprintf(entry.party, sizeof entry.party, "%-9.8s", order.customer);
    entry.gross_quantity = q.remaining;
    entry.use_quantity = q.use;
    entry.quantity = works_beyond_fence(s, day) ? 0 : q.remaining;
    mr_roll_write_entry(work_handle, state, entry);
  };
  if (!s.multi_warehouse) {
    roll_each_row(headers, 2, stock_key(warehouse, product), offsetof(bmwoh_rec, warehouse), order, each);
    return;
  }
  // Key 2 leads with the warehouse: every warehouse's orders of the product.
  char key[121] = {};
  int status;
  // The first read uses mode 4 and the later ones mode 2. A negative status ends the loop, and -2
  // and -4 do so in silence.
  for (int mode = 4; (status = dbi_read(headers, mode, key, 2, 0, &order, sizeof order)) >= 0; mode = 2) each();
  if (status != -2 && status != -4) roll_walk_failed(status);  // a read that fails is told, as in every walk
}

void works_components(int work_handle, mr_roll_load_state& state, int headers, int lines, const char* warehouse,
                      const char* product) {
  const mr_settings& s = state.settings;
  mr_roll_loading(state, "loading_bm_2");
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  bmwod_rec line;
  bmwoh_rec order;
  bool order_held = false;
  roll_each_row(lines, 2, product_key, offsetof(bmwod_rec, product), line, [&] {
    if (line.line_type != 'P') return true;
    if (!s.multi_warehouse && std::strncmp(line.warehouse, warehouse, 2) != 0) return true;
    // A line with nothing required but something allocated counts by its allocation, rounded to
    // the line's own decimals. Otherwise the issues are taken off: 20 required and 5 issued leave
    // 15.
    const double outstanding =
        line.quantity_required == 0 && line.quantity_allocated > 0
            ? vemoround(line.quantity_allocated, std::atoi(std::string(line.decimals, 1).c_str()), 0)
            : line.quantity_required - line.quantity_issued;
    if (outstanding <= 0) return true;
    const int day = roll_date_day(&line, offsetof(bmwod_rec, date));
    if (day <= 0) {
      fpopmsg("bad_wd_date", field_text(line.order_number, 10).c_str(), 0);
      return true;
    }
    // Lines of one order that follow each other reuse the header. After a missing one order_held
    // is false, so the next line of that order reads again and is told again.
    if (!order_held || std::memcmp(order.order_number, line.order_number, 10) != 0) {
      char key[121] = {};
      std::memcpy(key, line.order_number, 10);
      const int status = dbi_read(headers, 1, key, 1, 0, &order, sizeof order);
      order_held = status >= 0;
      if (!order_held) {
        // Only a header not on file is missing; one that cannot be read is
        // told and ends the walk, as a line that cannot be read does.
        if (status != dbstatus::missing) {
          roll_walk_failed(status);
          return false;
        }
        fpopmsg("no_wo_header", field_text(line.order_number, 10).c_str(), 0);
        return true;
      }
    }
    if (order.status[0] == 'C' || (order.trial_kit[0] != 'N' && !s.trial_works_orders)) return true;
    mr_roll_entry entry = mr_roll_new_entry(state, line.warehouse, product, day, roll_class_demand, 'C');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", line.order_number);
    std::snprintf(entry.line, sizeof entry.line, "%-5.4s", line.line_number);
    std::snprintf(entry.party, sizeof entry.party, "%-9.8s", order.customer);
    entry.gross_quantity = outstanding;
    entry.quantity = works_beyond_fence(s, day) ? 0 : outstanding;
    mr_roll_write_entry(work_handle, state, entry);
    return true;
  });
}

}  // namespace

void mr_roll_load_works(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                        const mr_roll_options& options) {
  mr_roll_loading(state, "loading_bm");
  TableHandle headers, lines;
  if (!roll_open_table(bmwoh_file, headers)) {
    roll_cannot_open("cannot_open_wo", state.settings.bm_directory, bmwoh_file);
    return;
  }
  // The filter reaches the finished products only. works_components does not take it, so
  // components of project orders still count as demand.
  RollProjects projects(UsingDA0558() && !options.include_projects, works_project_file);
  works_finished_products(work_handle, state, headers.handle(), projects, warehouse, product);
  // A line table that does not open costs only the components, as the finished products are
  // already written.
  if (!roll_open_table(bmwod_file, lines)) {
    roll_cannot_open("cannot_open_wo", state.settings.bm_directory, bmwod_file);
    return;
  }
  works_components(work_handle, state, headers.handle(), lines.handle(), warehouse, product);
}
