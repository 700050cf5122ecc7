// The subcontract order run: the operations selected from the ranges and
// checked, their lines raised subcontractor by subcontractor, and the lists
// printed.
#include "src/mrp/subcontract/sc_orders.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/subcontract/sc_orders_run.h"
#include "src/mrp/subcontract/subcontract_tables.h"

namespace {

// Works in two passes joined by one sorted map. sc_orders_select scans the operations, drops those
// outside the bounds or refused by sc_op_check, and keeps the rest as work rows.
// sc_orders_generate then walks the map and hands each row to sc_po_line_raise together with the
// row before it, which decides whether they share an order. The map's key order therefore affects
// the orders themselves, not just the lists. Printing comes last because it reads the statuses and
// order numbers set by the raising.
constexpr int sc_orders_instance = 1;
constexpr int sc_orders_project_file = 838;  // bmwohpr.m: the works order's project
constexpr std::size_t sc_orders_project_offset = 12;

// An empty text or a negative day means that side is open, so a default-made value lets everything
// through.
struct sc_orders_bounds {
  std::string first_order, last_order, first_subcontractor, last_subcontractor, first_project, last_project;
  long first_day = -1, last_day = -1;
};

std::string sc_orders_text(const char* text) { return text ? trimmed_right(text) : std::string(); }

long sc_orders_day(const char* text) { return text && !blank(text) ? datchk(text) : -1; }

// Flushes the screen on each call, so the counter moves while the run is still working.
void sc_orders_show(const char* field, const char* message, int count) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", count);
  putfield("details", field, fmsg(message, number, 0), 0);
  scrflush(1);
}

// Whether the works order's project lets the operation through: without
// projects installed, or without a project row, always.
bool sc_orders_project_passes(const wsscwop_rec& row, const sc_orders_bounds& b, bool projects) {
  if (!projects) return true;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", row.key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", FXExtensionKeyOf(sc_orders_project_file, order).c_str());
  char project_row[124] = {};
  if (!file_row_or_stop(FileRead(sc_orders_project_file, sc_orders_instance, "D", 1, key, 0, project_row, 0),
                        "bmwohpr.m"))
    return true;
  // Copies at most 22 characters, bytes 12 to 33 of the row, and the 23rd place in the buffer
  // holds the terminator.
  char project[23];
  std::snprintf(project, sizeof project, "%.22s", project_row + sc_orders_project_offset);
  return project_in_range(project, b.first_project.c_str(), b.last_project.c_str()) != 0;
}

// The tests on the row itself come first, and the project test, which may read another file, is
// reached only by rows that pass them. Both ends of each range are included. Subcontractors
// compare as text, so with a last bound of "SMITH" the code "SMITH2" is already outside.
bool sc_orders_selected(const wsscwop_rec& row, const sc_orders_bounds& b, bool projects) {
  if (row.order_action[0] != 'Y' || row.ordered[0] == 'Y' || blank(row.subcontractor, 8)) return false;
  const long day = datchk(field_text(row.operation_date, 8).c_str());
  if ((b.first_day >= 0 && day < b.first_day) || (b.last_day >= 0 && day > b.last_day)) return false;
  const std::string subcontractor = field_text(row.subcontractor, 8);
  if (!b.first_subcontractor.empty() && subcontractor < b.first_subcontractor) return false;
  if (!b.last_subcontractor.empty() && subcontractor > b.last_subcontractor) return false;
  return sc_orders_project_passes(row, b, projects);
}

// First pass: the selected operations that pass their check. False when
// one failed its check.
bool sc_orders_select(const sc_orders_bounds& b, bool show, sc_work_rows& rows) {
  const bool projects = SysKeyYes("PR_INSTAL", "10") != 0;
  bool all_passed = true;
  char key[121];
  // An empty first order becomes ten spaces, the lowest printable key of that width.
  std::snprintf(key, sizeof key, "%-10.10s", b.first_order.c_str());
  wsscwop_rec row{};
  int read = 0;
  for (bool found = file_row_or_stop(FileReadFrom(wsscwop_file, sc_orders_instance, 1, key, &row), "wsscwop.m");
       found; found = file_row_or_stop(FileRead(wsscwop_file, sc_orders_instance, "N", 1, key, 0, &row, 0), "wsscwop.m")) {
    // Counts rows read, before any test, including the one that ends the scan; it is not the
    // number selected.
    if (show) sc_orders_show("count_wo", "count_wo", ++read);
    // Ending the scan here, instead of skipping the row, relies on the rows arriving in key order:
    // everything after this one lies beyond the bound too.
    if (!b.last_order.empty() && field_text(row.key, 10) > b.last_order) break;
    if (!sc_orders_selected(row, b, projects)) continue;
    // A refused operation is left out of the rows, so it appears on the system log and not on the
    // printed list of failures. The scan goes on with the next one.
    if (!sc_op_check(row)) {
      all_passed = false;
      continue;
    }
    sc_work_row work;
    work.subcontractor = field_text(row.subcontractor, 8);
    // The padding gives the subcontractor a fixed width in the map key. Without it "AB" followed
    // by an operation could sort in among those of "AB1", and one subcontractor's rows would no
    // longer be neighbours, which sharing an order depends on.
    work.subcontractor.resize(8, ' ');
    work.operation = std::string(row.key, 14);
    work.delivery_code = row.delivery_code[0];
    work.order_number.assign(10, ' ');
    rows.emplace(work.subcontractor + work.operation, work);
  }
  return all_passed;
}

std::string sc_orders_log_text(const char* text, std::size_t width) {
  const std::string value = field_text(text, width);
  return blank(value.c_str()) ? " " : value;
}

}  // namespace

// An empty project sorts below any text, so it fails a given first bound but passes when only the
// last one is given.
int project_in_range(const char* project, const char* first, const char* last) {
  const std::string value = sc_orders_text(project);
  const std::string low = sc_orders_text(first), high = sc_orders_text(last);
  if (!low.empty() && value < low) return 0;
  if (!high.empty() && value > high) return 0;
  return -1;
}

int sc_op_check(const wsscwop_rec& operation) {
  const char method = operation.price_method[0];
  // Only a zero price under its own method is refused. Method 'F' with fixed price 0 fails even if
  // the unit price is 5, while a method other than 'F' or 'U' passes with both prices zero. When
  // called from sc_orders_select, the subcontractor and order action have already been tested, so
  // the return date or the price is what can fail.
  const bool priced = !((method == 'F' && operation.fixed_price == 0) || (method == 'U' && operation.unit_price == 0));
  if (!blank(operation.subcontractor, 8) && operation.order_action[0] == 'Y' && !blank(operation.return_date, 8) &&
      priced)
    return -1;
  FILE* log = sysopen();
  // The answer is the same whether or not the log could be opened.
  if (!log) return 0;
  // Refreshes the shared date and time before the log line below prints them.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char fixed[24], unit[24];
  std::snprintf(fixed, sizeof fixed, "%10.2lf", operation.fixed_price);
  std::snprintf(unit, sizeof unit, "%10.2lf", operation.unit_price);
  useprint("log_scnopo", log);
  printfld("details", "sysdate", Getsysdate(), "systime", Getsystime(), "order",
           sc_orders_log_text(operation.key, 10).c_str(), "line", sc_orders_log_text(operation.key + 10, 3).c_str(),
           "poaction", sc_orders_log_text(operation.order_action, 1).c_str(), "service",
           sc_orders_log_text(operation.service, 21).c_str(), "retdate",
           sc_orders_log_text(operation.return_date, 8).c_str(), "prmethod",
           sc_orders_log_text(operation.price_method, 1).c_str(), "fixedpr", fixed, "unitpr", unit, 0);
  endprint("log_scnopo");
  sysclose(log);
  return 0;
}

int sc_orders_generate(const char* first_works_order, const char* last_works_order, const char* first_subcontractor,
                       const char* last_subcontractor, const char* first_date, const char* last_date,
                       const char* first_project, const char* last_project, const char* mode) {
  const ScopedApp app("sc", "scord");
  const std::string run_mode = mode ? mode : "";
  const bool program = run_mode == sc_mode::program;
  sc_orders_bounds bounds;
  bounds.first_order = sc_orders_text(first_works_order);
  bounds.last_order = sc_orders_text(last_works_order);
  bounds.first_subcontractor = sc_orders_text(first_subcontractor);
  bounds.last_subcontractor = sc_orders_text(last_subcontractor);
  bounds.first_project = sc_orders_text(first_project);
  bounds.last_project = sc_orders_text(last_project);
  bounds.first_day = sc_orders_day(first_date);
  bounds.last_day = sc_orders_day(last_date);

  sc_work_rows rows;
  // The selection must stay on the left of the &&, since it fills the rows in every mode and only
  // the message is limited to the program. Operations that passed are still raised after the
  // message.
  if (!sc_orders_select(bounds, program, rows) && program) fpopmsg("no_po_details", 0);
  // Only the program asks the operator: the MRP run raises inside its
  // record's transaction, where nothing may wait for a key.
  const sc_order_settings settings = sc_order_settings_read(program && *Get_bkgflag() == 0);
  int orders = 0;
  const sc_work_row* previous = nullptr;
  for (auto& [key, row] : rows) {
    // Inside a caller's document that has failed, whatever is raised is
    // rolled back with it: the rest is not tried.
    if (dbi_failedx()) break;
    sc_po_line_raise(row, previous, settings);
    if (settings.attended && !row.notice.empty()) fpopmsg(row.notice.c_str(), row.notice_detail.c_str(), 0);
    // Counts an order at its first line by comparing with the row just before: raised rows
    // numbered 101, 101, 102 give 2. A row that was not raised adds nothing.
    if (row.status == sc_status::raised && (!previous || previous->order_number != row.order_number)) ++orders;
    if (program) sc_orders_show("count_po", "count_po", orders);
    // Set for failed rows as well, so the next row is compared with its direct neighbour and not
    // with the last one raised. The pointer stays valid because map elements do not move.
    previous = &row;
  }
  // Nor are its lists printed: they would show lines that are not kept.
  if (dbi_failedx()) return 0;
  // A null or unknown mode counts as neither program nor works orders, so it prints the lists
  // without showing counters.
  if (run_mode != sc_mode::works_orders) sc_orders_print(rows, settings.attended);
  return orders;
}
