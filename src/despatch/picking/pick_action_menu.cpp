// The action menu of the picking-list program and its passes.
#include "src/despatch/picking/pick_action_menu.h"

#include <cctype>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/units/unit_table_handles.h"
#include "src/despatch/picking/create/pick_create_options.h"
#include "src/despatch/picking/create/pick_create_run.h"
#include "src/despatch/picking/pick_delete.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/picking/pick_reprint.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_run_log.h"
#include "src/despatch/picking/pick_transaction.h"

namespace {

constexpr const char* pick_action_menu_source = "pick_action_menu.cpp";

char action_letter(const pick_run& run) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(run.action)));
}

// The delete branch's confirmation, asked before its transaction begins:
// only F5 deletes the list.
bool delete_confirmed() {
  allowkey(fkey::abandon, fkey::f5, 0);
  *Getfnkey() = poplist(fmsg("confirm_delete", nullptr), nullptr);
  allowkey(0);
  return *Getfnkey() == fkey::f5;
}

void delete_branch(pick_run& run) {
  run.gosub.call("log_sdlrun", [&] { log_sdlrun(run); });
  run.gosub.call("delete_list", [&] { delete_list(run); });
  run.gosub.call("log_edlrun", [&] { log_edlrun(run); });
}

// One pass: a create or a deletion in one transaction, ended by releasing
// the order-header locks and committing, whatever the branch did; a pass
// whose step failed is rolled back whole and told. A reprint prints what is
// committed.
void run_pass(pick_run& run) {
  const char letter = action_letter(run);
  if (letter == 'R') {
    // A reprint writes no row of the list, and the despatch-note run it may
    // hand the list to keeps its own transactions.
    if (*Getfnkey() == fkey::accept) run.gosub.call("do_reprint", [&] { do_reprint(run); });
    run.status = dbi_unlock(run.ophead_handle, 0);
    return;
  }
  if (letter == 'D' && !delete_confirmed()) {
    run.status = dbi_unlock(run.ophead_handle, 0);
    return;
  }
  if (!pick_begin(run)) return;
  if (letter == 'C') run.gosub.call("do_create", [&] { do_create(run); });
  if (letter == 'D') delete_branch(run);
  pick_end(run);
}

}  // namespace

void get_main(pick_run& run) {
  run.gosub.enter("get_main");
  fkeys(fmsg("fkeys_1", nullptr), 0);
  run.first_input = 1;
  for (;;) {
    char action[2] = {run.action, '\0'};
    WRecordSourceLocation("GETFIELD", pick_action_menu_source, __LINE__);
    getfield("main", 1, run.first_input, "action", action, "S1", 0);
    run.first_input = 0;
    run.action = action[0];
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (key != fkey::accept) continue;
    const char letter = action_letter(run);
    if (letter == 'C' || letter == 'D' || letter == 'R') break;
    fpopmsg("bad_action", nullptr);
  }
  run.show_batches = 'x';
}

void get_input(pick_run& run) {
  run.gosub.enter("get_input");
  for (;;) {
    run.gosub.call("get_main", [&] { get_main(run); });
    if (*Getfnkey() == fkey::abandon) return;
    switch (action_letter(run)) {
      case 'C':
        run.gosub.call("get_create", [&] { get_create(run); });
        break;
      case 'D':
        run.gosub.call("get_list", [&] { get_list(run); });
        if (*Getfnkey() == fkey::accept) run.gosub.call("del_set", [&] { del_set(run); });
        break;
      case 'R':
        run.gosub.call("get_reprint", [&] { get_reprint(run); });
        break;
      default:
        break;
    }
    if (*Getfnkey() == fkey::accept) return;
  }
}

void pick_passes(pick_run& run) {
  for (;;) {
    run.gosub.call("get_input", [&] { get_input(run); });
    if (*Getfnkey() == fkey::abandon) {
      ustuff_exit_hook1();
      ustuff_exit_hook2();
      finish(run.passes_failed > 0 ? pick_run_status_errors : 0);
    }
    run_pass(run);
  }
}
