// The completion of a despatched order.
#include "src/despatch/confirmation/despatch_completion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/audit/stock_deferral.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/stock/oi_stock_effects.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/ascii_file/ascii_completion.h"
#include "src/despatch/confirmation/order/despatch_discount_rows.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/lines/despatch_line_row.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_close.h"
#include "src/despatch/confirmation/order/despatch_order_status.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/confirmation/despatch_support.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/orderlines/original_orders/original_order_status.h"
#include "src/release/backorders/back_order_create.h"
#include "src/release/backorders/part_returns.h"
#include "src/stock/queues/queue_allocation.h"

namespace {

constexpr const char* completion_source = "src/despatch/confirmation/despatch_completion.cpp";
constexpr int completion_walk_instance = 2;

bool named_run(const despatch_run& run) { return run.run_mode == "I" || run.run_mode == "N"; }

bool remainder_dropped(const despatch_run& run) {
  return UsingDA0683() && run.header_ext.partial_release[0] == 'D';
}

bool split_order_part(const despatch_run& run) {
  if (!UsingDA0282()) return false;
  if (FileHandle(oporigx_file, completion_walk_instance) < 0) FileOpen(oporigx_file, completion_walk_instance, 0);
  return is_split_order_part(FileHandle(oporigx_file, completion_walk_instance), run.header.order_no) != 0;
}

std::string line_key_of(const opdet_rec& line) { return std::string(line.order_no, opdet_key_length); }

bool plain_line(const opdet_rec& line) {
  return line.line_type[0] != opdet_line_type::comment && !opdet_bundle_component(line);
}

// Releases the queue allocations of a despatched product line.
void release_batches(despatch_run& run) {
  const opdet_rec& line = run.line;
  if (line.line_type[0] != opdet_line_type::stock || line.order_line_status[0] != 'D') return;
  DeallocateBatches(oi_allocation_reference(line_key_of(line).c_str()).text, "op", &run.stock, "", line.qty_ordered,
                    "", "", -1, -1);
}

// Calls the visitor with each of the order's lines in run.line.
template <class Visit>
void for_each_line(despatch_run& run, Visit visit) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  char key[121];
  despatch_lines_position(run, order, key);
  while (despatch_next_line(run, key, order)) visit();
}

// Whether every line that can be despatched now stands "D" or "P".
bool every_line_settled(despatch_run& run) {
  bool settled = true;
  for_each_line(run, [&] {
    const char status = run.line.order_line_status[0];
    if (plain_line(run.line) && status != 'D' && status != 'P') settled = false;
  });
  return settled;
}

int outcome_of(const despatch_run& run) {
  int outcome = run.lines_despatched == run.despatchable_lines && run.lines_part_despatched == 0 ? 1 : 0;
  if (run.lines_despatched == 0) outcome = -1;
  return outcome;
}

// The line pass: the back-order decision of the named runs, the queue
// allocations of despatched lines released, the line total after.
void line_pass(despatch_run& run, bool back_order_desp) {
  const bool queues = run.lifo_fifo != 0;
  const bool decide = named_run(run) && !back_order_desp;
  if (!queues && !decide && !UsingDA0514()) return;
  bool decided = false;
  for_each_line(run, [&] {
    if (UsingDA0514()) run.line_total_after += line_value_for_total(&run.line, run.line.value);
    if (decide && !decided && run.raise_back_order == 0 && plain_line(run.line) &&
        run.line.order_line_status[0] != 'D' && b2b_po_line_open(line_key_of(run.line).c_str()))
      run.raise_back_order = -1;
    if (decide && !queues && run.raise_back_order) decided = true;
    if (queues) release_batches(run);
  });
}

void set_status(despatch_run& run) {
  if (UsingDA0282())
    status_after_despatch(run.header.order_no, run.header.blank_366, run.header.status);
  else
    run.header.status[0] = '7';
}

void restore_vehicle(despatch_run& run) {
  std::memcpy(run.header.vehicle_ref, run.saved_vehicle_ref, sizeof run.header.vehicle_ref);
}

// The shipping totals, entered (where they are offered) before the
// completion's writes begin, with the document rolled back: false while
// the question is put off. They stand in the header from then on.
bool take_shipping_totals(despatch_run& run) {
  run.ship_totals_entered = ship_totals_entry(run.header.order_no, std::atol(run.alloc_ref), &run.header,
                                              run.bulk_mode, run.despatch_outcome, &run.header_lp,
                                              run.value_decimals);
  return !despatch_document_failed(run);
}

// The close reads the header again under lock: what the despatch set in
// the header and its extensions (the shipping details' postcode among them)
// is written first, so that the reading takes it.
void close_without_back_order(despatch_run& run) {
  if (!despatch_header_rows_rewrite(run)) return;
  run.gosub.call("L1950", [&] { L1950(run); });
}

// A part of a split order: each line despatched short gives back the
// allocation it did not despatch and returns the rest to its original
// order's section back order. The screen's F6 first releases the line's
// batch allocations (what was despatched, or all when nothing was).
void section_back_orders(despatch_run& run, bool release_queues) {
  std::vector<opdet_rec> short_lines;
  for_each_line(run, [&] {
    const opdet_rec& line = run.line;
    if (vemoround(line.qty_despatched, run.local_decimals, 0) < vemoround(line.qty_allocated, run.local_decimals, 0))
      short_lines.push_back(line);
  });
  for (opdet_rec& line : short_lines) {
    if (release_queues && run.lifo_fifo && line.line_type[0] == opdet_line_type::stock) {
      const double quantity = line.qty_despatched > 0 ? line.qty_despatched : line.qty_allocated;
      DeallocateBatches(oi_allocation_reference(line_key_of(line).c_str()).text, "op", &run.stock, "", quantity, "",
                        "", -1, -1);
    }
    char bundle_ref[6] = {};
    despatch_shortfall_return(run.header.order_no, &line, run.local_decimals, bundle_ref);
  }
}

// The undelivered lines become a back order (mode 0 drops them); its value
// joins the customer's order balance. The header comes back read again with
// lock for the rewrite that follows. The back order's number is told once
// the document has ended; a back order that cannot be made fails it.
void raise_back_order_of(despatch_run& run, int completion_source, int mode) {
  double value = 0;
  char number[11] = {};
  if (!create_back_order(&run.header, run.ophead_handle, run.opdet_handle, run.local_decimals, completion_source, &value, 0,
                         &run.header_lp, 0, 0, number, mode, nullptr, &run.header_ext, 0, 0, 0, nullptr)) {
    despatch_document_fail(run, fmsg("back_order_not_made", field_text(run.header.order_no, 10).c_str(), nullptr));
    return;
  }
  if (mode != 0 && number[0]) despatch_notice(run, fmsg("back_order_created", number, nullptr));
  add_customer_order_balance(run.header.customer, value, 0);
}

// The named runs complete without questions, but for the demand changes of
// a close and the shipping totals in mode "I", asked before the
// completion's writes.
void complete_named(despatch_run& run, bool back_order_desp) {
  if (UsingDA0349() && back_order_desp && SysKeyYes("OPNOMORE", "01")) {
    bool all_closed = true;
    for_each_line(run, [&] {
      if (!plain_line(run.line) || !b2b_po_line_closed(line_key_of(run.line).c_str())) all_closed = false;
    });
    run.raise_back_order = all_closed ? 0 : -1;
  }
  const bool closes = run.despatch_outcome == 0 && run.raise_back_order == 0;
  if (run.run_mode == "I") {
    if (closes && !ask_close_demand(run)) return;
    if (!take_shipping_totals(run)) return;
  }
  if (closes) close_without_back_order(run);
  if (run.despatch_outcome == 0 && run.raise_back_order != 0) {
    if (split_order_part(run))
      section_back_orders(run, false);
    else
      raise_back_order_of(run, run.back_order_source, remainder_dropped(run) ? 0 : run.back_order_mode);
  }
  if (despatch_document_failed(run)) return;
  set_status(run);
  if (run.run_mode == "I") restore_vehicle(run);
  despatch_header_rewrite(run);
}

// The operator's choice for a part despatch: F3 no back order, F6 back
// order, F8 leave open; F1 despatches nothing (the question is asked with
// the despatch rolled back, so nothing is lost).
int ask_remainder(despatch_run& run, bool back_order_desp) {
  const bool split = split_order_part(run);
  if (back_order_desp) {
    fkeys(fmsg(split ? "list_3a" : "list_3", 0), 0);
    allowkey(fkey::abandon, fkey::f6, fkey::f8, 0);
  } else {
    fkeys(fmsg(run.bulk_mode ? "list_5" : "list_5a", 0), fmsg(split ? "list_4a" : "list_4", 0), 0);
    allowkey(fkey::abandon, fkey::f3, fkey::f6, fkey::f8, 0);
  }
  WRecordSourceLocation("GETKEY", completion_source, __LINE__);
  const int key = getkey(1);
  fkeys("", 0);
  return key;
}

// The confirmation of an order despatched in full on the line screen: F9
// confirms, F8 leaves it as it was but for the lines despatched, F1
// despatches nothing.
int ask_full_despatch() {
  fkeys(fmsg("list_6", 0), 0);
  allowkey(fkey::abandon, fkey::f8, fkey::accept, 0);
  WRecordSourceLocation("GETKEY", completion_source, __LINE__);
  const int key = getkey(1);
  fkeys("", 0);
  return key;
}

// The part despatch of an order whose remainder code drops the rest: left
// open when nothing went, else closed without a back order.
int dropped_remainder_key(despatch_run& run) {
  if (run.lines_despatched == 0) return fkey::f8;
  despatch_notice(run, fmsg("remainder_dropped", nullptr));
  return fkey::f3;
}

// Leaves the order open: only its shipping totals and discount follow.
void leave_open(despatch_run& run) {
  if (run.lines_despatched == 0 && !run.bulk_mode) despatch_notice(run, fmsg("order_not_despatched", nullptr));
  if (UsingDA0514() && run.line_total_before != 0)
    run.header.order_discount =
        run.line_total_after != 0
            ? discount_rows_scale(run.line_total_after, run.line_total_before, run.header.order_no)
            : 0;
  despatch_header_rewrite(run);
}

// The part despatch settled as the key says.
void complete_part(despatch_run& run, int key) {
  *Getfnkey() = key;
  if (key == fkey::f8) {
    leave_open(run);
    return;
  }
  if (key == fkey::f3) close_without_back_order(run);
  if (key == fkey::f6) {
    if (split_order_part(run))
      section_back_orders(run, true);
    else
      raise_back_order_of(run, 2, 1);
  }
  if (despatch_document_failed(run)) return;
  set_status(run);
  if (!run.bulk_mode) run.gosub.call("L2700", [&] { L2700(run); });
  // The vehicle reference is kept from the shipping details of the screen;
  // the bulk run has none to keep: its header holds the order's own.
  if (!run.bulk_mode) restore_vehicle(run);
  despatch_header_rewrite(run);
}

// The full despatch settled: confirmed (F9), or left as it was (F8) but for
// the shipping totals.
void complete_full(despatch_run& run, int key) {
  *Getfnkey() = 0;
  if (key == fkey::f8) {
    if (run.ship_totals_entered) despatch_header_rewrite(run);
    return;
  }
  if (run.lifo_fifo) for_each_line(run, [&] { release_batches(run); });
  set_status(run);
  despatch_header_rewrite(run);
}

// The operator's choice for the despatch, asked with the document rolled
// back: of a part despatch F3, F6 or F8 (or what the order's remainder
// code says), of a full one on the line screen F9 or F8; F1 at either. False
// while the question is put off.
bool completion_choice(despatch_run& run, bool back_order_desp, int* key) {
  if (run.despatch_outcome != 1) {
    if (remainder_dropped(run)) {
      *key = dropped_remainder_key(run);
      return true;
    }
    return despatch_question(
        "despatch_remainder", [&run, back_order_desp] { return ask_remainder(run, back_order_desp); }, key);
  }
  *key = fkey::accept;
  return run.whole_order || despatch_question("despatch_in_full", ask_full_despatch, key);
}

// The screen and bulk runs: the remainder as the operator (or the order's
// remainder code) decides, also on the screen when nothing went; an order
// despatched in full as confirmed. Every question (the choice, the demand
// changes of a close, the shipping totals) comes before the completion's
// writes, each asked with the document rolled back and the document run
// again with the answer; F1 on the choice leaves the order as it was.
void complete_on_screen(despatch_run& run, bool back_order_desp) {
  const bool part = run.despatch_outcome != 1;
  int key = 0;
  if (!completion_choice(run, back_order_desp, &key)) return;
  if (key == fkey::abandon) {
    despatch_document_abandon(run);
    return;
  }
  if (part && key == fkey::f3 && !ask_close_demand(run)) return;
  if (!take_shipping_totals(run)) return;
  if (part)
    complete_part(run, key);
  else
    complete_full(run, key);
}

}  // namespace

void despatch_set_status(despatch_run& run) { set_status(run); }

void release_order_batches(despatch_run& run) {
  if (run.lifo_fifo) for_each_line(run, [&] { release_batches(run); });
}

void L8000(despatch_run& run) {
  run.gosub.enter("L8000");
  run.line_total_after = 0;
  run.despatch_outcome = outcome_of(run);
  const bool back_order_desp = SysKeyYes("OPBACKDESP", "01");
  run.raise_back_order = back_order_desp ? -1 : 0;
  line_pass(run, back_order_desp);
  if (despatch_document_failed(run)) return;
  if (named_run(run)) {
    complete_named(run, back_order_desp);
    return;
  }
  if (run.ascii) {
    ascii_order_complete(run);
    return;
  }
  // In bulk every line not yet despatched went at what was allocated to it,
  // those with nothing to take from stock "D" at 0: an order of such lines
  // alone is complete now, as its next run would find it.
  if (run.bulk_mode && run.despatch_outcome == -1 && every_line_settled(run)) run.despatch_outcome = 1;
  if (run.despatch_outcome >= 0 || !run.bulk_mode) complete_on_screen(run, back_order_desp);
}
