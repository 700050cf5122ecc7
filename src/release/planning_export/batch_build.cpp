// Building a planning batch from a selection.
#include "src/release/planning_export/batch_build.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/row_status.h"
#include "src/datafile/access/row_wait.h"
#include "src/pricing/periods/periods.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/release/planning_batches/customer_plan_defaults.h"
#include "src/release/planning_export/batch_maintenance.h"
#include "src/release/planning_export/export_columns.h"
#include "src/release/planning_export/planning_rows.h"
#include "src/release/transport/order_line_walk.h"
#include "src/release/transport/transport_quantities.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Takes the orders that fit a selection into a planning batch, with one transport detail row per
// order or per line depending on the order's planning level. build_planning_batch lists the order
// numbers first, then passes each to build_order, which holds the header lock while
// add_order_lines_to_batch walks the lines and store_detail writes the rows. Failures are recorded
// through document_failed and looked up with dbi_failedx, so a step may return normally after a
// failed write. Everything is one transaction; printing and logging follow only after it has been
// committed.
constexpr const char* kProgress = "progress_ind";

// An all-blank text gives an empty string: find_last_not_of then returns npos, and adding 1 wraps
// to 0, so everything is erased. "A12  " has its last non-blank at 2 and is cut from 3 on.
std::string without_trailing_blanks(const char* text) {
  std::string value(text);
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

// A row that was never planned may hold a blank or a null byte here; both count the same as the
// explicit not-in-batch status.
bool status_open(char status) { return status == ' ' || status == '\0' || status == planning_status::not_in_batch; }

void set_char(char (&field)[2], char value) {
  field[0] = value;
  field[1] = '\0';
}

// Writes the detail row of its key, or rewrites an existing one with
// action "C"; the key is recorded when amending. A failure fails the batch.
void store_detail(optrnsd_rec& row, std::set<std::string>* added) {
  char key[121];
  // The key is padded with blanks to its full 14 characters, so an order-level key matches as a
  // whole and not as the beginning of a line key.
  std::snprintf(key, sizeof key, "%-14.14s", row.key);
  const std::string shown = key;
  optrnsd_rec existing{};
  bool stored;
  // The existing row is read only to find and lock it. Its contents are not merged: the new row
  // replaces them, including a withdrawn action left by an earlier removal.
  if (FileRead(optrnsd_file, 2, "D", 1, key, 1, &existing, 0)) {
    set_char(row.action, detail_action::changed);
    stored = FileRewrite(optrnsd_file, 2, &row) != 0;
    FileUnlock(optrnsd_file, 2);
  } else {
    // A failed read is no proof that the row is absent. Only a confirmed "no row" allows the
    // insert; a row held elsewhere or a read error counts as not stored.
    stored = no_row_of(optrnsd_file, 2) && FileWrite(optrnsd_file, 2, &row, 0);
  }
  if (!stored) document_failed("transport detail " + shown + " could not be written");
  // The key is cut to 14 characters because print_planning_batch looks it up in the same form; a
  // different length here would leave the new rows unmarked.
  if (added) added->insert(std::string(row.key, strnlen(row.key, 14)));
}

// The order header read with lock, waiting while another user holds it
// ("order_locked" to an operator, a bounded wait otherwise). False when it
// is not there, or could not be had (the batch then fails).
bool read_order_waiting(const char* order, ophead_rec* header, ophead_xstruct* header_ext) {
  const int status = read_while_held({"order_locked", order, std::string("order header ") + order, true}, [&] {
    (void)read_order_planning(order, true, header, header_ext);  // the status code tells
    return *Geterrcode();
  });
  if (status >= 0) return true;
  // An order that has gone since its number was listed is simply skipped, while any other read
  // error is recorded and stops the run.
  return dbstatus::no_row(status) ? false : document_failed(std::string("order header ") + order + " could not be read");
}

// Running sums over the orders taken. The order count also decides whether a batch row is written
// at all, and the quantities use the same slots as the detail rows.
struct BuildTotals {
  int orders = 0;
  double quantities[2] = {0, 0};
};

// One order of the selection; true when it went into the batch.
bool build_order(const char* order, const tpexpb_rec& batch, const tplan_selection& selection, long window_end,
                 int max_order, bool ship_date_setting, BuildTotals& totals, std::set<std::string>* added) {
  ophead_rec header{};
  ophead_xstruct header_ext{};
  // From here the header stays locked on channel 2, so each later way out has to unlock it.
  if (!read_order_waiting(order, &header, &header_ext)) return false;
  bool taken = false;
  char level = header_ext.planning_level[0];
  const bool ship_dates = ship_date_setting && level != planning_level::by_order;
  const char* reference_date = header.date_required;
  char plan_date[10] = "";
  // Where ship dates apply, the header's required date must not rule the order out. The plan day
  // stands in for it and passes the range test, leaving the dates to the selection functions.
  if (ship_dates) reference_date = datconv(plan_date, batch.plan_day);
  const long reference_day = datchk(reference_date);
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  char account[9];
  std::snprintf(account, sizeof account, "%.8s", header.customer);
  // A customer without a row is tolerated and goes into the selection as an empty record; only a
  // real read error fails the batch.
  if (customer_transport_row(account, &customer, &customer_ext) == 0 && !no_row_of(slcust_file_no, 1)) {
    FileUnlock(ophead_file, 2);
    return document_failed(std::string("customer ") + account + " could not be read");
  }
  char number[11];
  std::snprintf(number, sizeof number, "%.10s", header.order_no);
  const std::string order_number = without_trailing_blanks(number);
  // The length is measured without padding: with a maximum of 8, "1234567" passes and "123456789"
  // is left out. Both ends of the date window are included.
  const bool qualifies = order_header_selected(header, header_ext, customer, selection, ship_dates) &&
                         static_cast<int>(order_number.size()) <= max_order && reference_day >= batch.plan_day &&
                         reference_day <= window_end;
  slcust_xstruct defaults{};
  bool from_defaults = false;
  // Customer defaults are looked up only for an order that has passed the selection and has no
  // level of its own. The level is set in memory here and reaches the file with the header rewrite
  // below.
  if (qualifies && (level == ' ' || level == '\0')) {
    from_defaults = customer_tp_defaults(account, &defaults) != 0;
    if (from_defaults) {
      level = defaults.def_plan_level[0];
      set_char(header_ext.planning_level, level);
    }
  }
  // An order planned as a whole must itself be free. One planned by line is let through whatever
  // its header status, since each line is checked on its own and later lines can still join a
  // batch.
  const bool level_fits = (level == planning_level::by_order && status_open(header_ext.planning_status[0])) ||
                          level == planning_level::by_line;
  if (qualifies && level_fits) {
    optrnsd_rec order_detail{};
    if (add_order_lines_to_batch(header, header_ext, batch, selection, from_defaults ? &defaults : nullptr,
                                 &order_detail, "", added)) {
      ++totals.orders;
      totals.quantities[0] += order_detail.quantities[0];
      totals.quantities[1] += order_detail.quantities[1];
      set_char(header_ext.planning_status, planning_status::in_batch);
      // The transport plan is written only once the header has been rewritten, and only when the
      // level came from the defaults.
      if (!rewrite_order_planning(header, header_ext))
        document_failed(std::string("order header ") + number + " could not be rewritten");
      else if (from_defaults && !plan_from_customer_defaults(transport_detail_key(header, ""), defaults))
        document_failed(std::string("the transport plan of order ") + number + " could not be written");
      taken = true;
    }
  }
  // The display moves on for skipped orders too: the number is the order just looked at, the count
  // only those taken.
  char count[16];
  std::snprintf(count, sizeof count, "%d", totals.orders);
  putfield(kProgress, "selected", count, "order_no", number, 0);
  FileUnlock(ophead_file, 2);
  return taken;
}

// A line against the ranges, with its product groups D to F under DA0512.
bool line_selected(const opdet_rec& line, char level, const tplan_selection& selection, bool ship_dates) {
  if (!UsingDA0512()) return order_line_selected(line, nullptr, level, selection, ship_dates);
  opdet_xstruct groups{};
  // The key starts at order_no and runs on into the line number, so the length is given instead of
  // relying on a terminator.
  const bool read = read_line_further_groups(std::string(line.order_no, opdet_key_length).c_str(), &groups);
  return read && order_line_selected(line, &groups, level, selection, ship_dates);
}

}  // namespace

// Walks the lines with a callback that returns true when the line was changed and has to be
// rewritten. The result tells only that a line qualified, not that the writes succeeded, so
// callers must also ask dbi_failedx.
int add_order_lines_to_batch(const ophead_rec& header, const ophead_xstruct& header_ext, const tpexpb_rec& batch,
                             const tplan_selection& selection, const slcust_xstruct* defaults,
                             optrnsd_rec* order_detail, const char* line_key, std::set<std::string>* added) {
  *order_detail = optrnsd_rec{};
  const char level = header_ext.planning_level[0];
  const bool ship_dates = SysKeyYes("OPSHIPDATE", "10") != 0;
  char batch_number[9];
  std::snprintf(batch_number, sizeof batch_number, "%.8s", batch.batch);
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", header.order_no);
  const bool one_line = line_key && line_key[0];
  bool any = false;
  const bool walked = walk_order_lines(order, true, [&](opdet_rec& line, opdet_xstruct& line_ext) {
    // Ten characters of order number and four of line number are compared; the other lines are
    // left as they are.
    if (one_line && std::strncmp(line.order_no, line_key, 14) != 0) return false;
    bool changed = false;
    bool just_required = false;
    // Defaults fill in only a blank planning mark. A line explicitly marked otherwise keeps its
    // mark and stays out.
    if (defaults && (line_ext.planning_required[0] == ' ' || line_ext.planning_required[0] == '\0')) {
      set_char(line_ext.planning_required, 'Y');
      just_required = changed = true;
    }
    const char type = line.line_type[0];
    const bool plannable = type != opdet_line_type::service && type != opdet_line_type::comment &&
                           line_ext.planning_required[0] == 'Y';
    // An order planned as a whole takes each plannable line without looking at line ranges or line
    // status. Planned by line, each line must be free and within the ranges.
    const bool qualifies =
        plannable && (level == planning_level::by_order ||
                      (level == planning_level::by_line && status_open(line_ext.planning_status[0]) &&
                       line_selected(line, level, selection, ship_dates)));
    // Returning changed rather than false keeps a newly set 'Y' even when the line does not go
    // into the batch.
    if (!qualifies) return changed;
    // With 10 ordered, 6 allocated and no back-order status this is true and -1 is passed below;
    // with all 10 allocated it is false and 0 is passed.
    const bool from_allocated = line.qty_allocated < line.qty_ordered &&
                                line.order_line_status[0] != opdet_line_status::back_order;
    optrnsd_rec line_detail{};
    if (!line_transport_quantities(line, &line_detail, level == planning_level::by_line ? 1 : 0,
                                   from_allocated ? -1 : 0))
      return changed;
    any = true;
    // Summed at both levels: by order this becomes the detail row, by line it only feeds the run's
    // totals.
    for (int slot = 0; slot < transport_slots; ++slot) order_detail->quantities[slot] += line_detail.quantities[slot];
    if (level == planning_level::by_line) {
      init_transport_detail("A", header, header_ext, &line, batch_number, &line_detail);
      store_detail(line_detail, added);
      set_char(line_ext.planning_status, planning_status::in_batch);
      if (just_required && !plan_from_customer_defaults(line_detail.key, *defaults))
        document_failed(std::string("the transport plan of line ") + line_detail.key + " could not be written");
      return true;
    }
    if (just_required) set_char(line_ext.planning_status, planning_status::in_batch);
    return changed;
  });
  if (!walked) document_failed(std::string("the lines of order ") + order + " could not be read or rewritten");
  // Without a qualifying line no order-level row is written, so the batch never gets an empty one
  // from here.
  if (!any) return 0;
  if (level == planning_level::by_order) {
    init_transport_detail("A", header, header_ext, nullptr, batch_number, order_detail);
    store_detail(*order_detail, added);
  }
  return -1;
}

void tplan_log_batch(const tpexpb_rec& batch, int orders, double total1, double total2) {
  // Refreshes the shared date and time first, because the entry below prints them from there.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* log = sysopen();
  // The batch is already committed at this point, so without a log the entry is left out and
  // nothing else changes.
  if (!log) return;
  char number[9], count[16], first[32], second[32];
  std::snprintf(number, sizeof number, "%.8s", batch.batch);
  std::snprintf(count, sizeof count, "%d", orders);
  std::snprintf(first, sizeof first, "%.2f", total1);
  std::snprintf(second, sizeof second, "%.2f", total2);
  useprint("system_log2", log);
  printfld("batch_info", "date", Getsysdate(), "time", Getsystime(), "who", ch_getuser(), "batch_number", number,
           "number_of_orders", count, "total_prodqty1", first, "total_prodqty2", second, 0);
  endprint("system_log2");
  sysclose(log);
}

void build_planning_batch(tpexpb_rec& batch, const tplan_selection& selection, bool new_batch) {
  // With a plan day of 100 and a setting of 7 the window runs from 100 to 107.
  const long window_end = batch.plan_day + SysKeyInt("OPTPLLOGWD", "11");
  const int max_order = max_order_reference_length();
  const bool ship_dates = SysKeyYes("OPSHIPDATE", "10") != 0;
  TransactionScope scope;
  openform(kProgress);
  std::set<std::string> added;
  // In a new batch each row would be new, so no list is kept and the print marks nothing.
  std::set<std::string>* added_list = new_batch ? nullptr : &added;
  BuildTotals totals;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", selection.order.from);
  ophead_rec header{};
  // Numbers are collected before any order is changed, which keeps this scan apart from the header
  // rewrites. build_order reads each header afresh under lock.
  std::vector<std::string> orders;
  int found = FileReadFrom(ophead_file, 1, 1, key, &header);
  for (; found; found = FileRead(ophead_file, 1, "N", 1, key, 0, &header, 0)) {
    char number[11];
    std::snprintf(number, sizeof number, "%.10s", header.order_no);
    // A blank upper limit means no limit. The headers come in key order, so the first number
    // beyond the limit ends the scan.
    if (!blank_text(selection.order.to, 10) && fit_text(number, 10) > fit_text(selection.order.to, 10)) break;
    orders.emplace_back(number);
  }
  // After the break above found is still set, so this looks only at a scan that ran out: "no row"
  // is its normal end.
  if (!found && !dbstatus::no_row(*Geterrcode())) document_failed("the order headers could not be read");
  for (const std::string& order : orders) {
    if (dbi_failedx()) break;
    build_order(order.c_str(), batch, selection, window_end, max_order, ship_dates, totals, added_list);
  }
  const std::string number(batch.batch, strnlen(batch.batch, sizeof batch.batch));
  if (!dbi_failedx() && totals.orders) {
    // The old status is kept for both tests. An open batch gets the explicit not-in-batch status,
    // a planned one goes to re-planning, and others stay unchanged.
    const char status = batch.status[0];
    if (status_open(status)) set_char(batch.status, planning_status::not_in_batch);
    if (status == planning_status::planned) set_char(batch.status, planning_status::replan);
    char date[10];
    batch.plan_weekday = day_of_week(datconv(date, batch.plan_day)) + 1;
    bool stored;
    if (new_batch) {
      stored = FileWrite(tpexpb_file, 2, &batch, 0) != 0;
    } else {
      stored = FileRewrite(tpexpb_file, 2, &batch) != 0;
      FileUnlock(tpexpb_file, 2);
    }
    if (!stored) document_failed("batch " + number + " could not be written");
  }
  if (const char* failure = dbi_failedx()) {
    // Copied before the scope is failed, so the message does not depend on the text surviving the
    // rollback.
    const std::string why = failure;
    scope.fail(why.c_str());
    closform(kProgress);
    fpopmsg("batch_not_built", number.c_str(), why.c_str(), 0);
    return;
  }
  // The commit can fail although each step succeeded; then nothing is printed or logged.
  if (!scope.commit()) {
    closform(kProgress);
    fpopmsg("batch_not_built", number.c_str(), dbi_error_text(), 0);
    return;
  }
  closform(kProgress);
  if (!totals.orders) {
    fpopmsg("no_items_selected", 0);
    return;
  }
  print_planning_batch(batch, added_list);
  tplan_log_batch(batch, totals.orders, totals.quantities[0], totals.quantities[1]);
}
