// The action menu of the picking-list program and its passes.
#include "src/despatch/picking/pick_action_menu.h"

#include <cctype>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/units/unit_table_handles.h"
#include "src/despatch/picking/pick_create_options.h"
#include "src/despatch/picking/pick_create_run.h"
#include "src/despatch/picking/pick_delete.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/picking/pick_reprint.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_run_log.h"

namespace {

constexpr const char* source = "pick_action_menu.cpp";

char action_letter(const pick_run& run) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(run.action)));
}

// The delete branch: only F5 at the confirmation deletes the list.
void delete_branch(pick_run& run) {
  allowkey(fkey::abandon, fkey::f5, 0);
  *Getfnkey() = poplist(fmsg("confirm_delete", nullptr), nullptr);
  if (*Getfnkey() == fkey::f5) {
    run.gosub.call("log_sdlrun", [&] { log_sdlrun(run); });
    run.gosub.call("delete_list", [&] { delete_list(run); });
    run.gosub.call("log_edlrun", [&] { log_edlrun(run); });
  }
  allowkey(0);
}

// One pass: the chosen action in one transaction, ended by releasing the
// order-header locks and committing, whatever the branch did.
void run_pass(pick_run& run) {
  dbi_beginx();
  switch (action_letter(run)) {
    case 'C':
      run.gosub.call("do_create", [&] { do_create(run); });
      break;
    case 'D':
      delete_branch(run);
      break;
    case 'R':
      if (*Getfnkey() == fkey::accept) run.gosub.call("do_reprint", [&] { do_reprint(run); });
      break;
    default:
      break;
  }
  run.status = dbi_unlock(run.ophead_handle, 0);
  dbi_commitx();
}

}  // namespace

void get_main(pick_run& run) {
  run.gosub.enter("get_main");
  fkeys(fmsg("fkeys_1", nullptr), 0);
  run.first_input = 1;
  for (;;) {
    char action[2] = {run.action, '\0'};
    WRecordSourceLocation("GETFIELD", source, __LINE__);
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
      finish(0);
    }
    run_pass(run);
  }
}
