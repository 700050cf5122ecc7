// Picking one order onto the current picking list.
#include "src/despatch/picking/create/pick_one_order.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/audit/header_audit.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/sleeping.h"
#include "src/despatch/picking/lines/bundle_stock_keys.h"
#include "src/despatch/picking/lines/pick_line_walk.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/pick_questions.h"
#include "src/despatch/picking/create/pick_order_choice.h"
#include "src/despatch/picking/create/pick_order_tests.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/pick_transport.h"
#include "src/despatch/picking/pick_update.h"
#include "src/despatch/picking/pick_writers.h"

namespace {

constexpr int header_lock_tries = 10;

char pick_one_order_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

void pick_one_order_unlock_header(pick_run& run) { run.status = dbi_unlock(run.ophead_handle, 0); }

// Range mode: the header read again with lock; a header another user holds
// is passed over with a line in the run's log, one that cannot be read is
// passed over as well. False when passed over.
bool lock_range_order(pick_run& run) {
  const std::string order = pick_order_number(run);
  const int status = pick_read_header(run, readmode::exact, order.c_str(), lockflag::lock);
  if (status == dbstatus::locked) {
    printlog("op_pick_list:", fmsg("header_locked", order.c_str(), nullptr), nullptr);
    pick_read_header(run, readmode::exact, order.c_str(), lockflag::none);
    return false;
  }
  if (status < 0) {
    pick_one_order_unlock_header(run);
    return false;
  }
  return true;
}

// Individual mode: the order read with lock and still on the list it was on
// when the operator chose it. False when it may not be picked now.
bool lock_individual_order(pick_run& run) {
  run.gosub.call("read_header", [&] { read_header(run); });
  if (run.auto_result < 0) {
    pick_one_order_unlock_header(run);
    return false;
  }
  const int chosen_mode = run.update_mode;
  bool known = false;
  run.gosub.call("set_update", [&] {
    run.gosub.enter("set_update");
    known = set_update(run);
  });
  if (!known) {
    pick_one_order_unlock_header(run);
    return false;
  }
  if (run.update_mode != chosen_mode) {
    pick_one_order_unlock_header(run);
    pick_tell(run, "record_locked");
    return false;
  }
  return true;
}

// Whether the line passes the request type of the create options.
bool request_type_passes(pick_run& run) {
  if (!UsingDA0432()) return true;
  const char request = upper(run.req_type);
  if (request != 'B' && request != 'E' && request != 'I') return true;
  const bool location_customer = customer_flag_yes(run.header_row.customer) == 1;
  if (request == 'E') return !location_customer;
  const bool in_groups = location_customer && stock_group_in_range(run.line_row, run.start_prod_group,
                                                                   run.end_prod_group, run.stock_handle) == 1;
  if (request == 'B') return !location_customer || in_groups;
  return in_groups;
}

// Whether the line is chosen by the warehouse, product, request-type and
// transport ranges of the create options.
bool line_in_ranges(pick_run& run) {
  const opdet_rec& line = run.line_row;
  char warehouse[3], product[21];
  std::snprintf(warehouse, sizeof warehouse, "%-2.2s", line.warehouse);
  std::snprintf(product, sizeof product, "%-20.20s", line.product);
  const char type = upper(line.line_type[0]);
  if ((line.line_type[0] == opdet_line_type::stock || type == opdet_line_type::bundle) &&
      !text_in_range(warehouse, run.start_warehouse, run.end_warehouse))
    return false;
  if (!text_in_range(product, run.start_assembly, run.end_assembly)) return false;
  if (!request_type_passes(run)) return false;
  return !UsingDA0746And0820() || pick_line_in_transport(run);
}

void pick_lines(pick_run& run) {
  const std::string order = pick_order_number(run);
  run.order_lines_picked = run.service_lines = 0;
  char position[opdet_key_length + 1];
  std::snprintf(position, sizeof position, "%-14.14s", order.c_str());
  if (!pick_position(run.opdet_handle, position, 1)) return;
  std::memcpy(&run.line_row, position, opdet_key_length);
  for (;;) {
    if (run.next_seq >= pick_max_sequences) {
      pick_tell(run, "out_of_seq_no");
      break;
    }
    if (!pick_next_line(run, order)) break;
    putfield("tickover", "component", field_text(run.line_row.product, sizeof run.line_row.product).c_str(), 0);
    scrflush(1);
    if (run.line_row.line_type[0] == opdet_line_type::comment) continue;
    if (pick_run_outstanding(run) <= 0.0) continue;
    if (!line_in_ranges(run)) continue;
    pick_line_to_writer(run);
    if (pick_question_waiting()) break;
  }
}

// An order of service lines only, when services are left out: its rows on
// this list are erased again.
void take_back_services(pick_run& run) {
  if (run.order_lines_picked <= 0 || run.order_lines_picked != run.service_lines || pick_one_order_lower(run.include_services) != 'n')
    return;
  const std::string order = pick_order_number(run);
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%s", order.c_str());
  if (!pick_position(run.oppick_handle, key, 2)) return;
  for (;;) {
    const int status = ARead(run.oppick_handle, readmode::next, key, 2, lockflag::none, &run.pick_row, pick_row_size);
    // A row that cannot be read fails the pass rather than stay on the list.
    if (pick_read_refused(status, "oppick.m") < 0 || std::memcmp(run.pick_row.line_ref, order.data(), 10) != 0) break;
    if (std::memcmp(run.pick_row.list_no, run.list_no.data(), 6) != 0) continue;
    if (pick_written(AErase(run.oppick_handle), "a service row could not be taken off the picking list") < 0) return;
    --run.next_seq;
    --run.row_count;
  }
  run.order_lines_picked = 0;
}

// The list number into the order header, read again with lock; a header
// that cannot be read is not rewritten.
void record_list_number(pick_run& run) {
  if (run.order_lines_picked <= 0) return;
  char key[sizeof run.header_row.order_no];
  std::snprintf(key, sizeof key, "%-10.10s", run.header_row.order_no);
  const int status =
      pick_read_bounded(run.ophead_handle, readmode::exact, key, 1, &run.header_row, sizeof run.header_row);
  AuditHeaderBefore(0, audit_kind_header, &run.header_row);
  // Rows without their order's list number would be a list half made.
  if (status < 0) {
    dbi_failx(fmsg("header_not_marked", key, nullptr));
    return;
  }
  std::memset(run.header_row.picking_status, 0, 7);
  std::snprintf(run.header_row.picking_status, 7, "%s", run.list_no.c_str());
  if (pick_written(ARewrite(run.ophead_handle, &run.header_row, sizeof run.header_row, 1),
                   fmsg("header_not_marked", key, nullptr)) >= 0)
    AuditHeaderAmend(0, audit_kind_header, &run.header_row);
}

}  // namespace

void read_header(pick_run& run) {
  run.gosub.enter("read_header");
  run.auto_result = 0;
  run.lock_tries = 0;
  const std::string order = pick_order_number(run);
  int status;
  for (;;) {
    status = UsingDA0746And0820() ? pick_read_header_x(run, "D", order.c_str(), lockflag::lock, false)
                                  : pick_read_header(run, readmode::exact, order.c_str(), lockflag::lock);
    AuditHeaderBefore(0, audit_kind_header, &run.header_row);
    if (status != dbstatus::locked) break;
    sleep_seconds(1);
    if (++run.lock_tries >= header_lock_tries) break;
  }
  const char* refusal = nullptr;
  if (status == dbstatus::locked) {
    run.auto_result = -1, refusal = "record_locked";
  } else if (status == dbstatus::missing) {
    run.auto_result = -2, refusal = "no_sales_order";
  } else if (status < 0) {
    // A header that cannot be read is not taken for one that is not there.
    run.auto_result = -2;
    pick_tell(run, "header_unreadable", order.c_str(), dbi_error_text());
    return;
  } else if (pick_order_status_ok(run.header_row) != 1) {
    run.auto_result = -3, refusal = "not_awaiting_des";
  } else if (pick_order_unplanned(run)) {
    run.auto_result = -3, refusal = "not_transport_planned";
  }
  if (refusal) pick_tell(run, refusal);
}

void do_order(pick_run& run) {
  run.gosub.enter("do_order");
  const char mode = pick_one_order_lower(run.all_or_selected);
  if (mode == 'i' && !lock_individual_order(run)) return;
  if (mode == 'r' && !lock_range_order(run)) return;
  if (despatch_held_check(run.header_row.order_no, run.header_row.customer, &run.hold_check, 0) != 0 ||
      pick_order_unplanned(run)) {
    pick_one_order_unlock_header(run);
    return;
  }
  putfield("tickover", "sales_order", pick_order_number(run).c_str(), 0);
  scrflush(1);
  if (mode == pick_one_order_lower(run.individual_mode) && run.update_mode) {
    run.gosub.call("update_list", [&] { update_list(run); });
  } else {
    pick_lines(run);
    take_back_services(run);
    record_list_number(run);
  }
  bundle_stock_keys_clear(&run.bundle_list_open);
  pick_one_order_unlock_header(run);
}
