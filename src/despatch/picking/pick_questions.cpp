// The stock questions of a pick transaction, asked with it rolled back.
#include "src/despatch/picking/pick_questions.h"

#include <cstddef>
#include <optional>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/datafile/access/told_after.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

// What the step changes in the run besides its rows, as it stood before.
struct pick_counts_before {
  int row_count;
  int next_seq;
  std::size_t messages_kept;
};

// These live in memory, where a rollback does not reach them. If the step raised next_seq from 12
// to 15, the rerun must start from 12 again.
void put_back(pick_run& run, const pick_counts_before& before) {
  run.row_count = before.row_count;
  run.next_seq = before.next_seq;
  // Only ever cuts the tail added by the step; resizing a shorter list would add empty messages.
  if (run.messages_kept.size() > before.messages_kept) run.messages_kept.resize(before.messages_kept);
}

}  // namespace

bool pick_question_waiting() { return line_question_waiting(); }

bool pick_asking_outside(pick_run& run, const std::function<void()>& step) {
  if (!run_attended()) {
    step();
    return true;
  }
  // Both scopes stand outside the loop so that they last over all reruns, and an answer given
  // after one pass is still known in the next.
  const line_question_scope questions;
  const told_after_rerun_scope told;
  const pick_counts_before before{run.row_count, run.next_seq, run.messages_kept.size()};
  for (;;) {
    // Switched on for the step alone: the rollback, the question and the new begin run with it
    // off.
    line_question_rerun_possible(true);
    step();
    line_question_rerun_possible(false);
    if (!line_question_waiting()) return true;
    put_back(run, before);
    told_after_run_again();
    pick_roll_back_to_ask(run);
    line_question_ask_waiting();
    if (!pick_begin(run)) return false;
  }
}
