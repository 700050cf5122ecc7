// The despatch-note hand-over of the picking-list program.
#include "src/despatch/picking/print/pick_despatch_notes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/despatch/notes/despatch_note_print.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/common/screens/spool_tickover.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Hands the finished list over to despatch-note printing. print_des_note packs the run's handles,
// order range and options into one request and passes it to the callback run.despatch_notes; for
// ship notes it first reads the order, and may print a second note while the order's legal-paper
// header is reset. print_despatch_note_request is the other end, unpacking such a request into the
// call of despatch_note_print.
char pick_despatch_notes_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Four fields of exactly 8 characters, padded or cut, make 32 plus the closing zero. An empty
// bound becomes 8 blanks, so the later ones keep their places at 8, 16 and 24.
std::string ranges_text(const pick_run& run) {
  char text[33];
  const auto& tp = run.tp_ranges;
  std::snprintf(text, sizeof text, "%-8.8s%-8.8s%-8.8s%-8.8s", tp.batch_from.c_str(), tp.batch_to.c_str(),
                tp.load_from.c_str(), tp.load_to.c_str());
  return text;
}

despatch_note_request note_request(pick_run& run) {
  despatch_note_request request;
  request.list_no = run.list_no;
  request.oppick_handle = run.oppick_handle;
  request.ophead_handle = run.ophead_handle;
  request.opdet_handle = run.opdet_handle;
  request.stque_handle = run.stque_handle;
  request.caller_mode = run.caller_name.empty() ? 0 : 1;
  request.start_order = run.start_order;
  request.end_order = run.end_order;
  // The lower-case form is stored back in the run as well, not just in the request.
  run.sequence = pick_despatch_notes_lower(run.sequence);
  request.sequence = run.sequence;
  std::memcpy(request.analysis_order, run.analysis_order, sizeof request.analysis_order);
  request.note_type = run.caller_name == "pick_confirmation" ? 3 : 4;
  // The tens carry the selection and the units the action: action 'R' with selection 'I' gives 5 +
  // 10 = 15, and neither of them gives 2.
  request.note_mode = (pick_despatch_notes_lower(run.action) == 'r' ? 5 : 2) + (pick_despatch_notes_lower(run.all_or_selected) == 'i' ? 10 : 0);
  if (UsingDA0746And0820()) run.tp_ranges_text = ranges_text(run);
  request.tp_ranges_text = run.tp_ranges_text;
  return request;
}

// The order's ship-note series and, with legal paper, its legal-paper
// header record (zeros when either is missing). False, the operator told,
// when the order cannot be read: its notes are not printed from a series
// that is not its own.
bool read_ship_order(pick_run& run, despatch_note_request& request) {
  // Cleared before anything can return, so that the transit code of an order handled earlier
  // cannot call for a second note.
  run.lp_header = {};
  char key[13];
  std::snprintf(key, sizeof key, "%-10.10s", run.start_order.c_str());
  const int status =
      ARead(run.ophead_handle, readmode::exact, key, 1, lockflag::none, &run.header_row, sizeof run.header_row);
  if (status < 0 && !dbstatus::no_row(status)) {
    pick_tell(run, "header_unreadable", run.start_order.c_str(), dbi_error_text());
    return false;
  }
  // A missing order is no failure: the request goes on with its series not filled in.
  if (status < 0) return true;
  // Placed at the series offset of the raw option bytes, which print_despatch_note_request later
  // copies over a ship_print_options.
  std::memcpy(request.ship_options + ship_options_series, run.header_row.ship_dept, 3);
  if (LegalPaperMode() != 0 &&
      lp_read(1, 0, run.header_row.order_no, 0, &run.lp_header, lp_record::order_header) == 0)
    run.lp_header = {};
  return true;
}

bool second_ship_note_due(const pick_run& run, const despatch_note_request& request) {
  const char* codes = run.lp_header.lp2_transit_code;
  return LegalPaperMode() != 0 && request.note_type == 3 && codes[0] && codes[0] != ' ';
}

// The order's legal-paper details keep the second note's codes: a pass
// still open (a reprint) rolls back with them; the operator is told.
void details_not_restored(pick_run& run, const ophead_rec& header) {
  // Taken first, because the calls below may set another error code.
  const std::string status = status_name(*Geterrcode());
  std::string order(header.order_no, strnlen(header.order_no, 10));
  // For an all-blank number the search finds nothing, and npos + 1 wraps to 0, which empties the
  // text.
  order.erase(order.find_last_not_of(' ') + 1);
  // Passing -1 fails the open transaction; outside one there is nothing to roll back, and only the
  // message remains.
  if (run.in_transaction) pick_written(-1, ("opheadl.m could not be written: " + status).c_str());
  pick_tell(run, "legal_paper_not_restored", order.c_str(), status.c_str());
}

}  // namespace

void print_des_note(pick_run& run) {
  run.gosub.enter("print_des_note");
  run.close_stock = 0;
  despatch_note_request request = note_request(run);
  open_spool_tickover(request.note_type == 3 ? "printing_shipnote" : "printing_despatch");
  // Only ship notes, type 3, need the order's record. When it cannot be read the tickover is
  // closed here, since the normal end is not reached.
  if (request.note_type == 3 && !read_ship_order(run, request)) {
    close_spool_tickover();
    return;
  }
  if (run.despatch_notes) run.despatch_notes(request);
  if (second_ship_note_due(run, request)) {
    ophead_rec header{};
    std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", run.start_order.c_str());
    opheadl_rec saved{};
    // The second note is printed between the reset and the update that puts the saved header back,
    // so this order must stay. When the reset returns 0 there is no second note and nothing to
    // restore.
    if (lp_order_header_reset(&header, &saved) != 0) {
      if (run.despatch_notes) run.despatch_notes(request);
      if (lp_order_header_update(&header, &saved) == 0) details_not_restored(run, header);
    }
  }
  close_spool_tickover();
}

int print_despatch_note_request(despatch_note_request& request) {
  ship_print_options options{};
  // The options travel as raw bytes, so a change in the structure's size must stop the build
  // rather than shift or cut the copies.
  static_assert(sizeof options == ship_options_size);
  std::memcpy(&options, request.ship_options, sizeof options);
  const int result = despatch_note_print(
      request.list_no.c_str(), request.oppick_handle, request.ophead_handle, request.opdet_handle,
      request.stque_handle, request.caller_mode, request.start_order.c_str(), request.end_order.c_str(),
      request.sequence, request.analysis_order, request.memo_no, request.note_mode, request.note_type, &options,
      request.tp_ranges_text.c_str());
  // Copied back so that what the print changed in the options is in the request if it is passed on
  // again, as for a second note.
  std::memcpy(request.ship_options, &options, sizeof options);
  return result;
}
