// Walking a picking list for the orders whose notes are printed.
#include "src/despatch/notes/note_pick_orders.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_start_up.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_row.h"
#include "src/release/transport/transport_tables.h"


// True when the order gets no note in this run. The header is read without a lock, and only when
// one of the two rules below can apply.
bool note_order_passed_over(const note_run& run, const std::string& order_no) {
  const bool despatch_run = run.doc_kind == note_kind::despatch_note && run.print_mode == note_mode::pick_list;
  const bool back_orders_out = !run.edi.on && UsingProject("DA0609") != 0;
  if (!(despatch_run && !run.include_printed) && !back_orders_out) return false;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no.c_str());
  ophead_rec header{};
  ophead_xstruct plan{};
  if (run.hold_unreleased_plans) {
    FXSelect(ophead_file, pick_extension::header_planning);
    if (!FileReadx(ophead_file, -1, run.head_handle, "D", 1, key, lockflag::none, &header, &plan, 0, sizeof header,
                   sizeof plan))
      return false;
  } else if (ARead(run.head_handle, readmode::exact, key, 1, lockflag::none, &header, sizeof header) < 0) {
    // A header that cannot be read does not drop the order: it goes on to print_order_note, whose
    // locked read reports the failure.
    return false;
  }
  if (despatch_run && !run.include_printed) {
    // Status "6" is what update_header leaves once a despatch note has been made, so these are
    // reprints.
    if (header.status[0] == '6') return true;
    if (run.hold_unreleased_plans && plan.planning_level[0] == planning_level::by_order &&
        plan.planning_status[0] != planning_status::planned)
      return true;
  }
  // For such an order print_order_note sets skip_document and runs only the EDI steps, so without
  // EDI it is left out.
  return back_orders_out && header.status[0] == '4';
}

// Returns one order per call and an empty string at the end; the place is kept between calls by
// the read position of run.pick_handle and by last_order_taken.
std::string next_pick_list_order(note_run& run) {
  char* key = run.pick_key;
  if (run.last_order_taken.empty()) {
    std::snprintf(run.pick_key, sizeof run.pick_key, "%s", run.from_order.c_str());
    // Positions the walk: before the first row of the order, "missing" when
    // the order is not on the list.
    const int status = ARead(run.pick_handle, readmode::exact, key, 2, lockflag::none, nullptr, 0);
    if (status < 0 && !note_rows_ended(status)) note_storage_failed(status);
  }
  oppick_rec row{};
  const std::string to_order = field_text(run.to_order.c_str(), run.to_order.size());
  int status;
  while ((status = ARead(run.pick_handle, readmode::next, key, 2, lockflag::none, &row, sizeof row)) >= 0) {
    const std::string order_no = field_text(row.line_ref, 10);
    if (order_no == run.last_order_taken) continue;
    // Tested before the list number, so a row of another list past the upper bound also ends the
    // walk; an empty bound sets no limit.
    if (!to_order.empty() && fit_text(order_no.c_str(), 10) > fit_text(to_order.c_str(), 10)) return "";
    if (std::strncmp(row.list_no, fit_text(run.pick_list_no.c_str(), 6).c_str(), 6) != 0) continue;
    // Set before the check so that an order passed over is judged once: with rows A1, A1, A2 and
    // A1 at "6", the second A1 is skipped unread and A2 is returned.
    run.last_order_taken = order_no;
    if (note_order_passed_over(run, order_no)) continue;
    return order_no;
  }
  if (!note_rows_ended(status)) note_storage_failed(status);
  return "";
}
