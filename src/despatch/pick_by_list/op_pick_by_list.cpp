// Despatch by pick list.
#include "src/despatch/pick_by_list/op_pick_by_list.h"

#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/run/companies.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/despatch/confirmation/despatch_confirm.h"
#include "src/despatch/pick_by_list/edi_pick_file.h"
#include "src/despatch/pick_by_list/pick_by_list_run.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/despatch/pick_by_list/pick_list_process.h"
#include "src/despatch/pick_by_list/pick_list_prompt.h"

namespace {

// Prompts for a run, makes its orders ready and hands the ready ones to despatch confirmation, all
// through one pick_by_list_run that carries the mode, the order list, the counts and the error
// flags. The processing step fills the list and the despatch step walks it afterwards. Every
// normal way out goes through end_run, which frees the lists and turns the counts and flags into
// the exit status.
constexpr const char* version_tag = "1.19";
constexpr int run_status_errors = 4;

// Each order made ready, in order-number order, through despatch
// confirmation's pick-list mode.
void despatch_ready_orders(pick_by_list_run& run) {
  pick_order_entry entry{};
  for (int found = list_read(&run.orders, "F", 0, nullptr, &entry); found;
       found = list_read(&run.orders, "N", 0, nullptr, &entry)) {
    // Orders with another flag stay in the list but are not handed on.
    if (entry.flag != pick_order_flag::ready) continue;
    popup(fmsg("despatching", entry.order_no, nullptr), nullptr);
    // A result of 0 means despatched. A refusal is only remembered, so the remaining orders still
    // get their turn.
    if (despatch_confirm("P", entry.order_no, "") == 0)
      ++run.counts.despatched;
    else
      run.despatch_refused = true;
  }
  popdown();
}

// Ends the program: status 0 when every order read was made ready (and
// despatched) or passed over on purpose, 4 when an order could not be made
// ready or despatched, or the EDI pick file could not be read or logged
// errors.
[[noreturn]] void end_run(pick_by_list_run& run) {
  // The lists may not exist yet, as when the prompt is abandoned, so each is tested before it is
  // freed.
  if (list_created(&run.orders)) list_free(&run.orders);
  if (list_created(&run.picked_lines)) list_free(&run.picked_lines);
  FileCloseAll();
  finish(run.counts.failed > 0 || run.file_errors || run.despatch_refused ? run_status_errors : 0);
}

}  // namespace

int pick_run_dispatch(pick_by_list_run& run) {
  // EDI mode with an empty file name falls through to the pick list.
  if (run.edi_mode && !run.edi_file.empty()) return edi_pick_file_run(run);
  return pick_list_process(run);
}

void pick_run_summary(const pick_by_list_run& run) {
  const char* form = "run_summary";
  openform(form);
  const pick_counts& c = run.counts;
  // These strings must outlive the putfield call, which is given pointers into them.
  const std::string reads = std::to_string(c.reads), full = std::to_string(c.fully_picked),
                    part = std::to_string(c.part_picked), skipped = std::to_string(c.skipped),
                    despatched = std::to_string(c.despatched), failed = std::to_string(c.failed);
  putfield(form, "order_reads", reads.c_str(), "order_fully_picked", full.c_str(), "order_part_picked", part.c_str(),
           "order_skipped", skipped.c_str(), "order_despatched", despatched.c_str(), "order_failed", failed.c_str(), 0);
  fkeys(fmsg("summary_keys", nullptr), 0);
  allowkey(fkey::abandon, fkey::accept, fkey::confirm, 0);
  getkey(1);
  allowkey(0);
  closform(form);
}

void op_pick_by_list() {
  SysKeysHeld held_keys;  // the run's settings, read once
  pick_by_list_run run;
  getco("OE", 0, 1);
  setapp("op", "op_pick_by_list", 10);
  header(version_tag, "", "", "");
  if (!UsingProject("DA0627")) aborterr(fmsg("proj_not_installed", "DA0627", nullptr));
  // A negative handle means the pick rows cannot be used, so the program stops before it shows the
  // main form.
  if (FileHandle(pick_by_list_table::pick_rows, pick_by_list_table::instance) < 0)
    aborterr(fmsg("pick_file_error", nullptr));
  openform("main");
  if (!pick_list_prompt(run)) end_run(run);
  closform("main");
  // Despatch comes before the summary, so the despatched count shown there is complete.
  if (pick_run_dispatch(run)) despatch_ready_orders(run);
  if (!run.edi_mode) pick_run_summary(run);
  end_run(run);
}
