// The orders of a picking list in transport-load order.
#include "src/despatch/notes/note_transport_orders.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/notes/note_pick_orders.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_row.h"
#include "src/release/transport/transport_tables.h"

namespace {

constexpr int transport_walk_instance = 3;  // apart from the sorted list's reads of optrnsd.m
// The reads of a line's plan while its note prints: the walk's instance,
// whose walk over the transport rows is over before any line prints.
constexpr int line_read_instance = transport_walk_instance;
constexpr int bound_width = 8;

bool planned(char flag) { return flag == planning_status::planned; }

// A row that is not on file passes the transport row over; any other
// failure of its read ends the run.
bool row_missing() {
  if (!note_rows_ended(*Geterrcode())) note_storage_failed(*Geterrcode());
  return false;
}

// The line's own plan released for despatch ("y" planned, status "2"); the
// line is read apart from the run's walk over the order's lines.
bool line_plan_released(const char* line_key, int line_handle, int instance) {
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  opdet_rec line{};
  opdet_xstruct line_plan{};
  FXSelect(opdet_file, pick_extension::line_planning);
  if (!FileReadx(opdet_file, instance, line_handle, "D", 1, key, 0, &line, &line_plan, 0, sizeof line,
                 sizeof line_plan))
    return row_missing();
  return std::tolower(static_cast<unsigned char>(line_plan.planning_required[0])) == 'y' &&
         planned(line_plan.planning_status[0]);
}

// The order's (or, planned per line, the line's) plan released for despatch.
bool plan_released(const note_run& run, const optrnsd_rec& row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", row.key);
  ophead_rec header{};
  ophead_xstruct header_plan{};
  FXSelect(ophead_file, pick_extension::header_planning);
  if (!FileReadx(ophead_file, -1, run.head_handle, "D", 1, key, 0, &header, &header_plan, 0, sizeof header,
                 sizeof header_plan))
    return row_missing();
  if (header_plan.planning_level[0] == planning_level::by_order) return planned(header_plan.planning_status[0]);
  if (header_plan.planning_level[0] != planning_level::by_line) return false;
  return line_plan_released(row.key, run.line_handle, -1);
}

// The value within the bounds; an empty bound does not limit.
bool within(const std::string& value, const std::string& low, const std::string& high) {
  const int width = static_cast<int>(value.size());
  if (!blank_text(low.c_str(), width) && value < fit_text(low.c_str(), width)) return false;
  return blank_text(high.c_str(), width) || value <= fit_text(high.c_str(), width);
}

std::string bound(const note_run& run, int i) {
  const std::size_t at = static_cast<std::size_t>(i) * bound_width;
  return at < run.load_range.size() ? run.load_range.substr(at, bound_width) : "";
}

// The transport row within the load range; an empty range takes every row.
bool within_load_range(const note_run& run, const optrnsd_rec& row) {
  if (blank_text(run.load_range.c_str(), 4 * bound_width)) return true;
  return within(fit_text(row.batch_load_drop, bound_width), bound(run, 0), bound(run, 1)) &&
         within(fit_text(row.batch_load_drop + bound_width, bound_width), bound(run, 2), bound(run, 3));
}

// Whether the run's list holds a picking-list row of the transport row's
// order (planned as a whole) or line (planned per line).
bool on_the_list(const note_run& run, const optrnsd_rec& row) {
  const int width = blank_text(row.key + 10, 4) ? 10 : 14;
  const std::string wanted = fit_text(row.key, width);
  const std::string list_no = fit_text(run.pick_list_no.c_str(), 6);
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", row.key);
  oppick_rec pick{};
  int status = ARead(run.pick_handle, readmode::exact, key, 2, lockflag::none, &pick, sizeof pick);
  if (status < 0) status = ARead(run.pick_handle, readmode::next, key, 2, lockflag::none, &pick, sizeof pick);
  for (; status >= 0 && fit_text(pick.line_ref, width) == wanted;
       status = ARead(run.pick_handle, readmode::next, key, 2, lockflag::none, &pick, sizeof pick))
    if (std::strncmp(pick.list_no, list_no.c_str(), 6) == 0) return true;
  if (status < 0 && !note_rows_ended(status)) note_storage_failed(status);
  return false;
}

}  // namespace

bool transport_load_order(const note_run& run) {
  return run.sort_by == 'l' && run.print_mode != note_mode::one_order && UsingDA0746And0820();
}

bool transport_row_selected(const note_run& run, const optrnsd_rec& row) {
  if (!plan_released(run, row)) return false;
  // The order part of the key: the range is of order numbers, and a line's
  // key would sort after its order's own number at the top of the range.
  if (!within(fit_text(row.key, 10), run.from_order, run.to_order)) return false;
  return within_load_range(run, row);
}

bool transport_line_on_note(note_run& run, const opdet_rec& line) {
  run.line_plan_read = false;
  if (!transport_load_order(run) || run.header_ext.planning_level[0] != planning_level::by_line) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line.order_no);
  optrnsd_rec& row = run.line_plan;
  row = optrnsd_rec{};
  if (FileRead(optrnsd_file, line_read_instance, "D", 1, key, 0, &row, 0) != 1) return row_missing();
  run.line_plan_read = true;
  return line_plan_released(line.order_no, -1, line_read_instance) && within_load_range(run, row);
}

std::string next_transport_order(note_run& run) {
  optrnsd_rec row{};
  bool found;
  if (run.transport_key[0] == '\0') {
    std::snprintf(run.transport_key, sizeof run.transport_key, "%-8.8s%-8.8s", bound(run, 0).c_str(),
                  bound(run, 2).c_str());
    found = FileReadFrom(optrnsd_file, transport_walk_instance, 2, run.transport_key, &row) == 1;
  } else {
    found = FileRead(optrnsd_file, transport_walk_instance, "N", 2, run.transport_key, 0, &row, 0) == 1;
  }
  for (; found; found = FileRead(optrnsd_file, transport_walk_instance, "N", 2, run.transport_key, 0, &row, 0) == 1) {
    if (!transport_row_selected(run, row) || !on_the_list(run, row)) continue;
    const std::string order = trimmed_right(fit_text(row.key, 10));
    if (!run.orders_taken.insert(order).second || note_order_passed_over(run, order)) continue;
    return order;
  }
  if (!note_rows_ended(*Geterrcode())) note_storage_failed(*Geterrcode());
  return "";
}
