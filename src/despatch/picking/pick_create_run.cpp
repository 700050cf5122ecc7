// The create run of the picking-list program.
#include "src/despatch/picking/pick_create_run.h"

#include <cctype>

#include "platform/core/dbi.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/despatch/picking/pick_one_order.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_run_log.h"
#include "src/despatch/picking/pick_selection.h"
#include "src/despatch/picking/print/pick_print_run.h"

namespace {

// The cast matters because tolower is only defined for values an unsigned char can hold, and a
// plain char may be negative.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The single-order run passes -1 for popups, the range and batch runs pass 0; log is -1 in all
// three.
void set_hold_reports(pick_run& run, int popups) {
  run.hold_check.popups = popups;
  run.hold_check.log = -1;
}

void print_what_was_picked(pick_run& run) {
  const pick_print_decision decision = pick_decide_print(run.row_count, run.print_list, run.print_despatch);
  if (decision.nothing_to_print) {
    fpopmsg("nothing_to_print", 0);
    return;
  }
  if (decision.list) run.gosub.call("print_list", [&] { print_list(run); });
  if (decision.notes) run.gosub.call("print_des_note", [&] { print_des_note(run); });
}

void pick_order(pick_run& run) { run.gosub.call("do_order", [&] { do_order(run); }); }

void individual_run(pick_run& run) {
  run.gosub.call("log_sirun", [&] { log_sirun(run); });
  set_hold_reports(run, -1);
  pick_order(run);
  closform("tickover");
  print_what_was_picked(run);
  run.gosub.call("log_eirun", [&] { log_eirun(run); });
}

// Every order has a transaction of its own here, so the orders already committed stay whatever
// becomes of a later one.
void range_run(pick_run& run) {
  run.gosub.call("log_srrun", [&] { log_srrun(run); });
  // Ends the transaction that run_pass began, before the walk through the orders starts.
  dbi_commitx();
  run.gosub.call("range_first", [&] { range_first(run); });
  set_hold_reports(run, 0);
  while (run.selection_result >= 0) {
    // The header locks are dropped before the order's transaction and again after do_order, so
    // none taken while choosing or picking one order is carried to the next.
    run.status = dbi_unlock(run.ophead_handle, 0);
    dbi_beginx();
    pick_order(run);
    run.status = dbi_unlock(run.ophead_handle, 0);
    dbi_commitx();
    run.gosub.call("range_next", [&] { range_next(run); });
  }
  closform("tickover");
  range_walk_end(run);
  // run_pass still calls pick_end after do_create, so a transaction is opened again; the printing
  // and the end log run inside it.
  dbi_beginx();
  print_what_was_picked(run);
  run.gosub.call("log_errun", [&] { log_errun(run); });
}

// Unlike range_run this neither commits nor begins between orders: the whole batch stays in the
// transaction of the pass.
void batch_run(pick_run& run) {
  run.gosub.call("log_sbrun", [&] { log_sbrun(run); });
  set_hold_reports(run, 0);
  run.batch_count = 1;
  despatch_group_position(run);
  for (;;) {
    run.gosub.call("batch_next", [&] { batch_next(run); });
    if (run.selection_result < 0) break;
    pick_order(run);
  }
  closform("tickover");
  print_what_was_picked(run);
  run.gosub.call("log_ebrun", [&] { log_ebrun(run); });
}

}  // namespace

// The list prints unless refused with n, the notes only when asked for with y. Three rows with a
// blank print_list and Y for print_despatch give both; no rows with N and blank give neither, and
// no message.
pick_print_decision pick_decide_print(int row_count, char print_list, char print_despatch) {
  const bool list = lower(print_list) != 'n';
  const bool notes = lower(print_despatch) == 'y';
  if (row_count <= 0) return {list || notes, false, false};
  return {false, list, notes};
}

void do_create(pick_run& run) {
  run.gosub.enter("do_create");
  // delete_list counts its erased rows in the same field, so a list replaced beforehand would
  // otherwise make the print decision see rows that were not picked.
  run.row_count = 0;
  const char mode = run.all_or_selected;
  if (mode == 'r' || mode == 'b') run.update_mode = 0;
  if (mode == 'i')
    individual_run(run);
  else if (mode == 'r')
    range_run(run);
  else if (mode == 'b')
    batch_run(run);
}
