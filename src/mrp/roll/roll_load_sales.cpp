// The sales-order loader of the stock roll: demand of open order lines.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/settings/module_switches.h"
#include "src/mrp/roll/roll_entry.h"
#include "src/mrp/roll/roll_tables.h"

namespace {

// Turns the sales-order lines of one product into demand entries. mr_roll_load_sales walks the
// lines, drops those of other warehouses, linked projects or unwanted orders, and keeps the last
// header read so that successive lines of one order share it. Two helpers derive the quantities
// and the day from line, header and settings. The row lambda returns true to go on and false to
// end the walk, so a line that is merely skipped has to return true.
constexpr std::size_t sales_line_date_offset = 66;
constexpr std::size_t sales_ship_date_offset = 738;

// Demand is never negative once sales_line_quantities has raised it to zero; use is left as
// calculated.
struct sales_quantities {
  double demand;
  double use;
};

sales_quantities sales_line_quantities(const mr_settings& s, const ophead_rec& header, const opdet_rec& line) {
  const char order_status = header.status[0], line_status = line.order_line_status[0];
  sales_quantities q{};
  if (s.group_use_up) {
    if (order_status == '1' || line_status == 'B') {
      q.demand = line.qty_ordered - line.qty_despatched;
      q.use = q.demand;
    } else if (line_status != 'D' && order_status < '7') {
      q.demand = line.qty_allocated - line.qty_despatched;
      q.use = line_status == 'P' ? line.qty_allocated : q.demand;
    } else if (line_status == 'D') {
      q.demand = 0;
      q.use = line.qty_despatched;
    }
  } else {
    q.demand = order_status == '1' || line_status == 'B' ? line.qty_ordered - line.qty_despatched
                                                         : line.qty_allocated - line.qty_despatched;
    q.use = q.demand;
  }
  q.demand = std::max(q.demand, 0.0);
  return q;
}

// The day of the line and whether it came from the line's own ship date.
int sales_line_day(const mr_settings& s, const ophead_rec& header, const opdet_rec& line, bool* ship_date) {
  const char order_status = header.status[0];
  const bool despatched = s.group_use_up && (order_status == '7' || order_status == '8');
  *ship_date = false;
  // Line dates win over ship dates: with so_line_dates on, the ship date is not looked at and
  // *ship_date stays false. A line without a date takes one from the header, which may itself be
  // zero or less, so the caller has to test the result.
  if (s.so_line_dates) {
    const int day = roll_date_day(&line, sales_line_date_offset);
    if (day > 0) return day;
    return roll_date_day(&header, despatched ? offsetof(ophead_rec, date_despatched) : offsetof(ophead_rec, date_required));
  }
  if (despatched) return roll_date_day(&header, offsetof(ophead_rec, date_despatched));
  if (s.so_ship_dates) {
    const int day = roll_date_day(&line, sales_ship_date_offset);
    if (day > 0) {
      *ship_date = true;
      return day;
    }
  }
  return roll_date_day(&header, offsetof(ophead_rec, date_required));
}

}  // namespace

// The two quantities play no part; header and settings alone decide. Held orders and those at
// status '2' or '3' count only when their settings allow it.
int mr_roll_sales_order_wanted(double, double, const ophead_rec& header) {
  const mr_settings* s = mr_get_settings(0);
  const char status = header.status[0];
  if (status == 'C' || std::strncmp(header.order_no, "CN", 2) == 0) return 0;
  if (status == 'S' || status == 'Q' || status == '9') return 0;
  if (header.hold_indicator[0] == 'H' && !s->held_orders) return 0;
  if ((status == '2' || status == '3') && !s->credit_stopped_orders) return 0;
  return 1;
}

void mr_roll_load_sales(int work_handle, mr_roll_load_state& state, const char* warehouse, const char* product,
                        const mr_roll_options& options) {
  const mr_settings& s = state.settings;
  mr_roll_loading(state, "loading_so");
  TableHandle headers, lines;
  if (!roll_open_table(ophead_file, headers) || !roll_open_table(opdet_file, lines)) {
    roll_cannot_open("cannot_open_so", s.op_directory, headers.handle() < 0 ? ophead_file : opdet_file);
    return;
  }
  // Project lines are filtered out only when the module switch is on and the caller has not asked
  // to include them.
  RollProjects projects(UsingDA0558() && !options.include_projects, opdetpr_file);
  char product_key[21];
  std::snprintf(product_key, sizeof product_key, "%-20.20s", product);
  ophead_rec header;
  bool header_held = false;
  opdet_rec line;
  roll_each_row(lines.handle(), 2, product_key, offsetof(opdet_rec, product), line, [&] {
    if (!s.multi_warehouse && std::strncmp(line.warehouse, warehouse, 2) != 0) return true;
    if (projects.linked(line.order_no, 14, offsetof(opdetpr_rec, project_code), sizeof(opdetpr_rec::project_code)) !=
        RollProjectLink::none)
      return true;
    if (!s.group_use_up && line.order_line_status[0] == 'D') return true;
    if (!header_held || std::memcmp(header.order_no, line.order_no, 10) != 0) {
      char key[121] = {};
      std::memcpy(key, line.order_no, 10);
      const int status = dbi_read(headers.handle(), 1, key, 1, 0, &header, sizeof header);
      header_held = status >= 0;
      if (!header_held) {
        // Only a header not on file is missing; one that cannot be read is
        // told and ends the walk, as a line that cannot be read does.
        if (status != dbstatus::missing) {
          roll_walk_failed(status);
          return false;
        }
        fpopmsg("no_so_header", field_text(line.order_no, 10).c_str(), 0);
        return true;
      }
    }
    if (header.status[0] == 'S' || header.status[0] == 'Q') return true;
    const sales_quantities q = sales_line_quantities(s, header, line);
    if (!mr_roll_sales_order_wanted(q.demand, q.use, header)) return true;
    bool ship_date = false;
    // The day is worked out only for orders that count, so a bad date in an unwanted order is not
    // told.
    const int day = sales_line_day(s, header, line, &ship_date);
    if (day <= 0) {
      fpopmsg("bad_so_date", field_text(line.order_no, 10).c_str(), 0);
      return true;
    }
    mr_roll_entry entry = mr_roll_new_entry(state, line.warehouse, product, day, roll_class_demand, ship_date ? 'J' : 'S');
    std::snprintf(entry.reference, sizeof entry.reference, "%-11.10s", line.order_no);
    std::snprintf(entry.line, sizeof entry.line, "%-5.4s", line.lineno);
    std::snprintf(entry.party, sizeof entry.party, "%-9.9s", header.customer);
    // Zero demand is not tested for: under group_use_up a 'D' line can be written with demand 0
    // and its despatched quantity as use.
    entry.gross_quantity = q.demand;
    entry.use_quantity = q.use;
    // With today at 100 and a fence of 30, a line for day 130 or later gets quantity 0, while
    // gross_quantity keeps the demand.
    const bool beyond_fence = s.context != 0 && s.group_plan_fence > 0 && day >= s.today + s.group_plan_fence;
    entry.quantity = beyond_fence ? 0 : q.demand;
    mr_roll_write_entry(work_handle, state, entry);
    return true;
  });
}
