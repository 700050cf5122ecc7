// Range and batch order selection of the picking lists.
#include "src/despatch/picking/create/pick_selection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/audit/header_audit.h"
#include "src/common/range_filter.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/create/pick_order_tests.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/pick_transport.h"

namespace {

constexpr int despatch_group_file = 1172;  // opdespo.m: group 10, second part 10, order number at 22
constexpr int despatch_group_row = 34;
constexpr int despatch_group_order = 22;

bool transport_planning() { return UsingDA0746And0820() != 0; }

// A header that could not be read ends the walk as a failure, not as the
// end of the range: told, logged and counted against the run.
void walk_failed(pick_run& run, const std::string& order) {
  ++run.passes_failed;
  const std::string reason = dbi_error_text();
  const std::string text = fmsg("header_unreadable", order.c_str(), reason.c_str(), nullptr);
  printlog("op_pick_list:", text.c_str(), nullptr);
  pick_tell(run, "header_unreadable", order.c_str(), reason.c_str());
  run.selection_result = -1;
  run.status = dbi_unlock(run.ophead_handle, 0);
}

bool beyond_end(const pick_run& run) {
  return !run.end_order.empty() && _scomp(pick_order_number(run).c_str(), run.end_order.c_str()) > 0;
}

// The exact re-read of the walk: with transport planning with the extension
// and a lock, else the plain read without one. Then the audit's image.
int reread_header(pick_run& run, const std::string& order) {
  const int status = transport_planning() ? pick_read_header_x(run, "D", order.c_str(), lockflag::lock, false)
                                          : pick_read_header(run, readmode::exact, order.c_str(), lockflag::none);
  AuditHeaderBefore(0, audit_kind_header, &run.header_row);
  return status;
}

void pick_selection_check(pick_run& run) {
  run.gosub.call("check_range", [&] { check_range(run); });
}

void next_in_range(pick_run& run) {
  run.gosub.call("range_next", [&] { range_next(run); });
}

// Filters the headers by status and order number for the walk: on a server
// table by one condition, the bounds as literals of its text (the server
// passes over the other headers), else by the native filters, the text then
// only shown. Both hold for the walk's exact re-read too, so the condition
// asks no more than the native filters do: a hold set meanwhile is
// check_range's to refuse, not a header gone.
void set_walk_filter(pick_run& run) {
  const bool backs = picking_statics().include_backs_flag != 0;
  if (run.end_order.empty()) {
    char high[11];
    std::snprintf(high, sizeof high, "%-10.10s", HighChar(10));
    run.end_order = high;
  }
  run.filter_text = std::string(backs ? "(status >= '4'" : "(status >= '5'") + " AND status <= '6'" +
                    " AND (order_no >= " + DBStringToSQL(run.start_order.c_str(), -1);
  run.filter_text += std::string(" AND order_no <= ") + DBStringToSQL(run.end_order.c_str(), -1) + "))";
  if (DBIsTablefd(run.ophead_handle)) {
    if (DBFilter(run.ophead_handle, run.filter_text.c_str()) != 0) aborterr(fmsg("syntax_error", nullptr));
    return;
  }
  set_range_filter(run.ophead_handle, "status", backs ? "4" : "5", "6");
  set_range_filter(run.ophead_handle, "order_no", run.start_order.c_str(), run.end_order.c_str());
}

// A read of the walk that failed otherwise than with no row: the walk ends
// as a failure. False when the read found a row or none.
bool scan_failed(pick_run& run, int status, const std::string& order) {
  if (status >= 0 || dbstatus::no_row(status)) return false;
  walk_failed(run, order);
  return true;
}

// The first header of the walk at or after start_order; false when none,
// or when the walk failed (told and counted).
bool first_candidate(pick_run& run) {
  int status;
  if (transport_planning()) {
    pick_read_header_x(run, "D", run.start_order.c_str(), lockflag::none, false);
    set_walk_filter(run);
    char empty[1] = "";
    if (!pick_position(run.ophead_handle, empty, 1)) {
      walk_failed(run, run.start_order);
      return false;
    }
    status = pick_read_header_x(run, "N", "", lockflag::none, false);
  } else {
    status = pick_read_header(run, readmode::exact, run.start_order.c_str(), lockflag::none);
    if (scan_failed(run, status, run.start_order)) return false;
  }
  if (status < 0) status = pick_read_header_walk(run, "N", run.start_order.c_str(), lockflag::none);
  if (scan_failed(run, status, run.start_order)) return false;
  return status >= 0 && !beyond_end(run);
}

bool range_test(const char* value, const std::string& start, const std::string& end) {
  return text_in_range(value, start, end) == 1;
}

// A customer whose location could not be read is not taken for one
// without a location: its order is left out of the list, told and counted
// against the run.
bool customer_unreadable(pick_run& run, int read) {
  if (read >= 0) return false;
  ++run.passes_failed;
  const std::string customer = field_text(run.header_row.customer, sizeof run.header_row.customer);
  const std::string reason = dbi_error_text();
  printlog("op_pick_list:", fmsg("customer_unreadable", customer.c_str(), reason.c_str(), nullptr), nullptr);
  pick_tell(run, "customer_unreadable", customer.c_str(), reason.c_str());
  return true;
}

bool request_type_ok(pick_run& run) {
  if (!UsingDA0432()) return true;
  const char request = static_cast<char>(std::toupper(static_cast<unsigned char>(run.req_type)));
  if (request != 'E' && request != 'I' && request != 'B') return true;
  bool flagged = false, in_range = false;
  const int read =
      customer_location_test(run.header_row.customer, run.start_location, run.end_location, &flagged, &in_range);
  if (customer_unreadable(run, read)) return false;
  if (request == 'E') return !flagged;
  if (!flagged) return request == 'B';
  return in_range;
}

// The next order number of the batch or despatch group; false at the end.
bool next_batch_order(pick_run& run, std::string& order) {
  if (despatch_group_run(run)) {
    char key[pick_key_length + 1] = "";
    char row[despatch_group_row + 1] = {};
    const int handle = FileHandle(despatch_group_file, 2);
    if (ARead(handle, readmode::next, key, 1, lockflag::none, row, despatch_group_row) < 0) return false;
    char group[11];
    std::snprintf(group, sizeof group, "%-10.10s", run.caller_buffer.c_str());
    if (std::memcmp(row, group, 10) != 0) return false;
    order.assign(row + despatch_group_order, strnlen(row + despatch_group_order, 10));
    return true;
  }
  if (run.batch_count > run.batch_rows) return false;
  order = field_text(run.batch_orders[run.batch_count], sizeof run.batch_orders[run.batch_count]);
  return true;
}

// The batch order's header read with lock, waited for within the run's
// bound while another user holds it; under transport planning with its
// planning extension, by which the order is held back when unplanned (not
// by the extension of the order read before it).
int read_batch_header(pick_run& run, char* key) {
  if (!transport_planning())
    return pick_read_bounded(run.ophead_handle, readmode::exact, key, 1, &run.header_row, sizeof run.header_row);
  LockWait wait(std::string("row ") + key);
  for (;;) {
    const int status = pick_read_header_x(run, "D", key, lockflag::lock, false);
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}

}  // namespace

void check_range(pick_run& run) {
  run.gosub.enter("check_range");
  const ophead_rec& h = run.header_row;
  const char status = h.status[0];
  const bool qualifies =
      (status == '5' || status == '6' || (status == '4' && picking_statics().include_backs_flag)) &&
      field_text(h.picking_status, sizeof h.picking_status).find_first_not_of(' ') == std::string::npos &&
      std::tolower(static_cast<unsigned char>(h.hold_indicator[0])) != 'h' &&
      [&] {
        const long day = datchk(field_text(h.date_required, sizeof h.date_required).c_str());
        return day >= run.start_day && day <= run.end_day;
      }() &&
      range_test(field_text(h.tran_code1, sizeof h.tran_code1).c_str(), run.start_analysis[0], run.end_analysis[0]) &&
      range_test(field_text(h.tran_code2, sizeof h.tran_code2).c_str(), run.start_analysis[1], run.end_analysis[1]) &&
      range_test(field_text(h.tran_code3, sizeof h.tran_code3).c_str(), run.start_analysis[2], run.end_analysis[2]) &&
      range_test(field_text(h.delmeth_code, sizeof h.delmeth_code).c_str(), picking_statics().delivery_method_st,
                 picking_statics().delivery_method_end) &&
      request_type_ok(run) &&
      range_test(field_text(h.customer_order, sizeof h.customer_order).c_str(), run.start_customer_order,
                 run.end_customer_order) &&
      range_test(field_text(h.cust_alpha, sizeof h.cust_alpha).c_str(), run.start_order_alpha, run.end_order_alpha) &&
      range_test(field_text(h.customer, sizeof h.customer).c_str(), run.start_customer, run.end_customer) &&
      range_test(field_text(h.territory, sizeof h.territory).c_str(), run.start_territory, run.end_territory) &&
      range_test(field_text(h.class_, sizeof h.class_).c_str(), run.start_indclass, run.end_indclass) &&
      range_test(field_text(h.region, sizeof h.region).c_str(), run.start_region, run.end_region) &&
      (!transport_planning() || transport_selection_check(run) != 0);
  run.selection_result = qualifies ? 0 : -1;
}

void range_first(pick_run& run) {
  run.gosub.enter("range_first");
  if (!first_candidate(run)) {
    run.selection_result = -1;
    return;
  }
  pick_selection_check(run);
  while (run.selection_result < 0) {
    const std::string passed = pick_order_number(run);
    const int status = pick_read_header_walk(run, "N", passed.c_str(), lockflag::none);
    if (scan_failed(run, status, passed)) return;
    if (status < 0 || beyond_end(run)) {
      run.selection_result = -1;
      return;
    }
    pick_selection_check(run);
  }
  for (;;) {
    const std::string order = pick_order_number(run);
    const int status = reread_header(run, order);
    if (status == dbstatus::locked) {
      fpopmsg("header_locked", order.c_str(), 0);
      pick_read_header(run, readmode::exact, order.c_str(), lockflag::none);
      next_in_range(run);
      if (run.selection_result < 0) return;
      continue;
    }
    if (status < 0) {
      fpopmsg("header_disappeared", order.c_str(), 0);
      finish(pick_run_status_errors);
    }
    break;
  }
  pick_selection_check(run);
  if (run.selection_result < 0) {
    run.status = dbi_unlock(run.ophead_handle, 0);
    next_in_range(run);
  }
}

void range_next(pick_run& run) {
  run.gosub.enter("range_next");
  for (;;) {
    char key[sizeof run.header_row.order_no];
    std::snprintf(key, sizeof key, "%-10.10s", run.header_row.order_no);
    const int moved = ARead(run.ophead_handle, readmode::next, key, 1, lockflag::none, nullptr, 0);
    if (moved == dbstatus::end_of_file) {
      run.selection_result = -1;
      return;
    }
    if (moved < 0) return walk_failed(run, pick_order_number(run));
    std::memcpy(run.header_row.order_no, key, 10);
    const std::string order = pick_order_number(run);
    int status = reread_header(run, order);
    if (status == dbstatus::locked) {
      fpopmsg("header_locked", order.c_str(), 0);
      std::memcpy(run.header_row.order_no, order.data(), 10);
      continue;
    }
    if (status < 0 && !dbstatus::no_row(status)) return walk_failed(run, order);
    if (status < 0 || beyond_end(run)) {
      run.selection_result = -1;
      run.status = dbi_unlock(run.ophead_handle, 0);
      return;
    }
    pick_selection_check(run);
    if (run.selection_result == 0) return;
    run.status = dbi_unlock(run.ophead_handle, 0);
  }
}

void range_walk_end(pick_run& run) {
  run.filter_text.clear();
  dbi_clrfltr(run.ophead_handle);
  if (DBIsTablefd(run.ophead_handle)) (void)DBFilter(run.ophead_handle, "");
}

void status_check(pick_run& run) {
  run.gosub.enter("status_check");
  run.selection_result = pick_order_eligible(run.header_row) == 1 ? 0 : -1;
}

void batch_next(pick_run& run) {
  run.gosub.enter("batch_next");
  for (;;) {
    std::string order;
    if (!next_batch_order(run, order) || order.find_first_not_of(' ') == std::string::npos) {
      run.selection_result = -1;
      return;
    }
    char key[sizeof run.header_row.order_no];
    std::snprintf(key, sizeof key, "%-10.10s", order.c_str());
    const int status = read_batch_header(run, key);
    AuditHeaderBefore(0, audit_kind_header, &run.header_row);
    if (status < 0) {
      // Passed over with a line in the log: an order that has gone, or one
      // held past the run's bound (which has failed the pass already). A
      // table that fails refuses the pass.
      run.status = dbi_unlock(run.ophead_handle, 0);
      ++run.batch_count;
      if (pick_read_refused(status, "ophead.m") == dbstatus::locked)
        printlog("op_pick_list:", fmsg("header_locked", key, nullptr), nullptr);
      else if (dbstatus::no_row(status))
        printlog("op_pick_list:", fmsg("header_disappeared", key, nullptr), nullptr);
      continue;
    }
    run.gosub.call("status_check", [&] { status_check(run); });
    ++run.batch_count;
    if (run.selection_result == 0) return;
    run.status = dbi_unlock(run.ophead_handle, 0);
  }
}

bool despatch_group_run(const pick_run& run) { return UsingDA0277() && run.caller_name == "despatch_group_maint"; }

void despatch_group_position(const pick_run& run) {
  if (!despatch_group_run(run)) return;
  char key[despatch_group_row + 1] = {};
  std::snprintf(key, sizeof key, "%s", run.caller_buffer.c_str());
  // A group table that failed ends the walk at its first read.
  if (!pick_position(FileHandle(despatch_group_file, 2), key, 1)) return;
}
