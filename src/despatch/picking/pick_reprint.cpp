// Reprinting a picking list.
#include "src/despatch/picking/pick_reprint.h"

#include <cctype>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/despatch/picking/pick_list_key.h"
#include "src/despatch/picking/pick_print_options.h"
#include "src/despatch/picking/pick_queue.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_run_log.h"
#include "src/despatch/picking/print/pick_despatch_notes.h"
#include "src/despatch/picking/print/pick_print_run.h"

namespace {

char pick_reprint_lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

void get_reprint(pick_run& run) {
  run.gosub.enter("get_reprint");
  run.gosub.call("get_list", [&] { get_list(run); });
  if (*Getfnkey() != fkey::abandon) run.gosub.call("get_opts", [&] { get_opts(run); });
}

void do_reprint(pick_run& run) {
  run.gosub.enter("do_reprint");
  run.gosub.call("log_srprun", [&] { log_srprun(run); });
  run.gosub.call("set_showbats", [&] { set_showbats(run); });
  // A list that has gone since it was chosen (its number cleared) has no
  // rows to print, but the reprint it began is still ended in the log; a
  // list table that fails ends the reprint unprinted and unlogged.
  const bool gone = run.status < 0 && run.list_no.empty();
  if (run.status < 0 && !gone) return;
  if (!gone) {
    run.gosub.call("jump_open_queue", [&] { jump_open_queue(run); });
    if (pick_reprint_lower(run.print_list) != 'n') run.gosub.call("print_list", [&] { print_list(run); });
    if (pick_reprint_lower(run.print_despatch) == 'y')
      run.gosub.call("print_des_note", [&] { print_des_note(run); });
  }
  run.gosub.call("log_erprun", [&] { log_erprun(run); });
}
