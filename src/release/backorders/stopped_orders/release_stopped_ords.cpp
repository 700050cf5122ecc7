// The release of stopped orders: start, selection, the pass over the work
// file and the report.
#include "src/release/backorders/stopped_orders/release_stopped_ords.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/release/backorders/stopped_orders/release_run.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Runs the release in two stages joined by a work file. The first loops over the dialogue and the
// selection until order numbers have been written to the file; leaving the single orders with F1
// drops the file and spool and asks again. The second reads the file back line by line and hands
// each number to release_order, which adds to the counts in the shared release_run. Settings are
// read before the tables are opened, and the spool is bound to "sys_form" before the header is
// printed. The tail and the exit status are then drawn from the counts.
constexpr const char* program_version = "6.65.1.2";
constexpr const char* stopped_ords_main_form = "main";
constexpr int stopped_ords_update_instance = 2;
constexpr int report_class = 4;

// The run's own work file in the work directory: its number in the company
// keeps concurrent runs apart, on whichever machine.
std::string work_file_path() {
  char name[32];
  std::snprintf(name, sizeof name, "oprel%d.t", uniqueno());
  const std::string directory = work_directory();
  // An empty path tells the caller that there is no work directory; joining regardless would give
  // a name in the root, such as "/oprel57.t" for number 57.
  return directory.empty() ? std::string() : directory + "/" + name;
}

// Serves creating, writing and reopening the work file alike; it does not return, so callers go on
// with a usable file.
[[noreturn]] void work_file_failed(const release_run& run) {
  fpopmsg("work_file_error", run.work_path.c_str(), 0);
  finish(exit_status::failed);
}

void print_head(release_run& run) {
  // Refreshes the shared date and time texts first, since the values printed below are read from
  // them.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  release_print(run, "header", release_output::both, {{"date", 0, Getsysdate()}, {"time", 0, Getsystime()}});
}

void print_tail(release_run& run) {
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char read[16], changed[16], released[16], held[16];
  std::snprintf(read, sizeof read, "%10d", run.read);
  std::snprintf(changed, sizeof changed, "%10d", run.changed);
  std::snprintf(released, sizeof released, "%10d", run.released);
  std::snprintf(held, sizeof held, "%10d", run.held);
  // The held note is written as empty text when nothing is held, so the field is set either way.
  putfield(stopped_ords_main_form, "order_message", "", "order_number", "", "msg_1", fmsg("run_completed", 0), "read_message",
           fmsg("orders_read", 0), "number_read", read, "changed_message", fmsg("orders_changed", 0),
           "number_changed", changed, "released_message", fmsg("orders_released", 0), "number_released",
           released, "held_message", fmsg("orders_held", 0), "number_held", held, "held_note",
           run.held > 0 ? fmsg("held_note", 0) : "", 0);
  release_print(run, "tail", release_output::both,
                {{"end_time", 0, Getsystime()},
                 {"number_read", 0, read},
                 {"number_changed", 0, changed},
                 {"number_released", 0, released},
                 {"number_held", 0, held}});
}

void open_tables(release_run& run) {
  run.ophead = FileHandle(ophead_file, stopped_ords_update_instance);
  run.opdet = FileHandle(opdet_file, stopped_ords_update_instance);
  // Without stock in use the handle stays -1, which is why the settings must have been read before
  // this.
  if (run.stock_in_use) run.stock = FileHandle(stock_file, stopped_ords_update_instance);
}

}  // namespace

void release_print(release_run& run, const char* block, int where, const std::vector<PrintValue>& values) {
  // A block that meets a full page is printed again after the page change. With no spool open the
  // report part is skipped, while the log part below still runs.
  if ((where & release_output::report) && run.spool && print_block(block, values) == printstatus::page_full) {
    printpg(run.spool);
    print_block(block, values);
  }
  if (!(where & release_output::log)) return;
  FILE* system_log = sysopen();
  // Leaving here is harmless to the report, because "sys_form" has not yet been switched to the
  // log.
  if (!system_log) return;
  useprint("sys_form", system_log);
  print_block(block, values);
  sysclose(system_log);
  // Binds the form to the report again; otherwise the next report block would go to the log stream
  // just closed.
  if (run.spool) useprint("sys_form", run.spool);
}

void release_stopped_ords() {
  release_run run;
  setapp("op", "release_stopped_ords", 10);
  blkscn();
  release_read_settings(run);
  open_tables(run);
  openform(stopped_ords_main_form);
  header(program_version, Get_wdname(), "", "");

  for (;;) {
    if (!release_selection_dialogue(run, 1)) finish(0);
    spoolopn(report_class, getprog(), &run.spool, &run.spool_number, "");
    if (run.spool) useprint("sys_form", run.spool);
    print_head(run);
    run.work_path = work_file_path();
    // The "wx" open below fails on an existing file, so a leftover of the same name has to go
    // first.
    if (!run.work_path.empty()) _unlink(run.work_path.c_str());
    FILE* work = run.work_path.empty() ? nullptr : topen(run.work_path.c_str(), "wx", 0);
    if (!work) work_file_failed(run);
    // The selection itself counts the orders read, so this is reset before each attempt; the other
    // counts belong to the second stage and are reset there.
    run.read = 0;
    const int chosen = release_select_orders(run, work);
    // An order the file lost on the way would go unreleased unsaid.
    const bool written = !std::ferror(work);
    // The error flag was taken while the stream was still open. The close is tested as well, since
    // buffered lines may fail to reach the disk only then.
    if (tclose(work) != 0 || !written) work_file_failed(run);
    // The walk broke off before the end of the ranges, so the partial list is deleted instead of
    // being released.
    if (chosen < 0) {
      _unlink(run.work_path.c_str());
      if (run.spool) spoolcl(run.spool, run.spool_number);
      aborterr(fmsg("orders_unreadable", dbi_error_text(), 0));
    }
    if (chosen > 0) break;
    _unlink(run.work_path.c_str());
    if (run.spool) spoolcl(run.spool, run.spool_number);
    // Cleared so that the closed spool cannot be taken for an open one by the tests on run.spool.
    run.spool = nullptr;
  }

  FILE* work = topen(run.work_path.c_str(), "r", 0);
  if (!work) work_file_failed(run);
  run.changed = run.released = run.held = run.refused = 0;
  char line[64];
  while (std::fgets(line, sizeof line, work)) {
    line[std::strcspn(line, "\r\n")] = '\0';
    // The selection writes at most ten characters an order, so this cut leaves its numbers whole.
    line[11] = '\0';
    release_order(run, line);
  }
  // fgets returns null both at the end and on an error; the flag tells them apart and must be read
  // before the close. Orders handled up to an error still get their tail and report.
  const bool read_whole = !std::ferror(work);
  tclose(work);
  dbi_unlock(run.ophead, 0);
  print_tail(run);
  if (run.spool) {
    endprint("sys_form");
    spoolcl(run.spool, run.spool_number);
  }
  _unlink(run.work_path.c_str());
  if (!read_whole) {
    fpopmsg("work_file_error", run.work_path.c_str(), 0);
    finish(exit_status::failed);
  }
  // A table file that failed ends the run as failed; orders refused (held
  // by another user, or rolled back) say the report holds errors.
  finish(dbi_storage_failure() ? exit_status::failed : run.refused ? exit_status::with_errors : exit_status::done);
}
