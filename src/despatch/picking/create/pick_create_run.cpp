// The create run of the picking-list program.
#include "src/despatch/picking/create/pick_create_run.h"

#include <cctype>

#include "platform/core/storage/dbi.h"
#include "platform/screen/forms.h"
#include "src/despatch/picking/create/pick_one_order.h"
#include "src/despatch/picking/pick_questions.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_run_log.h"
#include "src/despatch/picking/create/pick_selection.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/print/pick_print_run.h"

namespace {

char pick_create_run_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

void set_hold_reports(pick_run& run, int popups) {
  run.hold_check.popups = popups;
  run.hold_check.log = -1;
}

// The list and the notes print what the create committed: the transaction
// ends first (a list rolled back prints nothing) and is begun again after,
// for the run log's end entry. The despatch-note run keeps its own
// transactions.
void print_what_was_picked(pick_run& run) {
  const pick_print_decision decision = pick_decide_print(run.row_count, run.print_list, run.print_despatch);
  if (decision.nothing_to_print) {
    pick_tell(run, "nothing_to_print");
    return;
  }
  const bool committed = pick_end(run);
  if (committed && decision.list) run.gosub.call("print_list", [&] { print_list(run); });
  if (committed && decision.notes) run.gosub.call("print_des_note", [&] { print_des_note(run); });
  pick_begin(run);
}

void pick_order(pick_run& run) { run.gosub.call("do_order", [&] { do_order(run); }); }

void individual_run(pick_run& run) {
  run.gosub.call("log_sirun", [&] { log_sirun(run); });
  set_hold_reports(run, -1);
  const bool picked = pick_asking_outside(run, [&] { pick_order(run); });
  closform("tickover");
  if (!picked) return;
  print_what_was_picked(run);
  run.gosub.call("log_eirun", [&] { log_eirun(run); });
}

// Each order of the ranges in a transaction of its own: an order is wholly
// on the list (its rows, allocations and list number) or not at all. The
// pass's transaction ends after the start entry and is begun again for the
// print and the end entry.
void range_run(pick_run& run) {
  run.gosub.call("log_srrun", [&] { log_srrun(run); });
  pick_end(run);
  run.gosub.call("range_first", [&] { range_first(run); });
  set_hold_reports(run, 0);
  while (run.selection_result >= 0) {
    run.status = dbi_unlock(run.ophead_handle, 0);
    const int rows_before = run.row_count, next_before = run.next_seq;
    if (pick_begin(run) && pick_asking_outside(run, [&] { pick_order(run); })) {
      if (!pick_end(run)) {
        // Its rows went back: the list's counts go back with them.
        run.row_count = rows_before;
        run.next_seq = next_before;
      }
    }
    run.gosub.call("range_next", [&] { range_next(run); });
  }
  closform("tickover");
  range_walk_end(run);
  if (!pick_begin(run)) return;
  print_what_was_picked(run);
  run.gosub.call("log_errun", [&] { log_errun(run); });
}

void batch_run(pick_run& run) {
  run.gosub.call("log_sbrun", [&] { log_sbrun(run); });
  set_hold_reports(run, 0);
  // The batch (or the despatch group) walked from its start at every run.
  const bool walked = pick_asking_outside(run, [&] {
    run.batch_count = 1;
    despatch_group_position(run);
    for (;;) {
      run.gosub.call("batch_next", [&] { batch_next(run); });
      if (run.selection_result < 0) break;
      pick_order(run);
      if (pick_question_waiting()) break;
    }
  });
  closform("tickover");
  if (!walked) return;
  print_what_was_picked(run);
  run.gosub.call("log_ebrun", [&] { log_ebrun(run); });
}

}  // namespace

pick_print_decision pick_decide_print(int row_count, char print_list, char print_despatch) {
  const bool list = pick_create_run_lower(print_list) != 'n';
  const bool notes = pick_create_run_lower(print_despatch) == 'y';
  if (row_count <= 0) return {list || notes, false, false};
  return {false, list, notes};
}

void do_create(pick_run& run) {
  run.gosub.enter("do_create");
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
