// Generate orders: copies the standard orders that fall due into the order
// work file and hands the file to the order load, which advances each
// standard order's schedule in the transaction of the order it makes.
#include "src/cyclor/generate_orders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/generate_orders_form.h"
#include "src/cyclor/generate_orders_lines.h"
#include "src/cyclor/generate_orders_selection.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/cyclor/load/order_load.h"
#include "src/cyclor/load/system_log_note.h"
#include "src/cyclor/load/work_file.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

struct generate_run {
  generate_parameters parameters{};
  std::string data_directory;
  int quantity_decimals = 0;
  char company[64] = {};
  int ophead = -1;
  int opdet = -1;
  int opdetpr = -1;
  std::string work_name;
  FILE* work = nullptr;
  int read = 0;
  int selected = 0;
  double total = 0;
};

void read_settings(generate_run& run) {
  int handle = -1;
  AOpen(sysdir_path(), nullptr, 1, &handle, 0, 0);
  if (handle < 0) aborterr(fmsg("sysdir_not_opened", sysdir_path(), 0));
  char value[40] = {};
  t_rdsys(handle, "OPFILESDD", value, lockflag::none, syskey_read);
  run.data_directory = value;
  std::memset(value, 0, sizeof value);
  t_rdsys(handle, "STQTYDEC", value, lockflag::none, syskey_read);
  run.quantity_decimals = std::atoi(value);
  t_rdsys(handle, "CO", run.company, lockflag::none, syskey_read);
  // A damaged sysdir.m is what failed: its settings are not taken for empty.
  if (const char* failure = dbi_storage_failure()) aborterr(fmsg("storage_failed", failure, 0));
  *Geterrcode() = dbi_close(handle, 0);
}

int open_table(const generate_run& run, const char* table) {
  char path[512];
  evalpath(path, run.data_directory.c_str(), table);
  int handle = -1;
  AOpen(path, nullptr, 1, &handle, 0, 0);
  if (handle < 0) aborterr(fmsg("table_not_opened", path, 0));
  return handle;
}

void show_progress(const generate_run& run) {
  char read[40], selected[40], value[48];
  std::snprintf(read, sizeof read, "Standard Orders read: %3d", run.read);
  std::snprintf(selected, sizeof selected, "Orders Selected     : %3d", run.selected);
  std::snprintf(value, sizeof value, "Order Value         : %8.2f", run.total);
  popup(read, selected, value, 0);
}

// Creates the work file, exclusively and owner-only; a run that cannot create
// it ends here. A file already there under the run's number was left by a
// run that ended (killed, or cut off by a power failure): the number is this
// run's alone while it lives, so that file is nobody's and goes first.
void create_work_file(generate_run& run) {
  run.work_name = work_file_name(uniqueno());
  const std::string path = rmc(run.work_name.c_str());
  run.work = topen(path.c_str(), "wx", 1);
  if (!run.work && errno == EEXIST && ::unlink(path.c_str()) == 0) run.work = topen(path.c_str(), "wx", 1);
  *Geterrcode() = run.work ? 0 : -1;
  if (!run.work) aborterr(fmsg("work_file_not_created", run.work_name.c_str(), 0));
}

// A table failed under the run: nothing is loaded, the run stops naming it.
[[noreturn]] void stop_on_storage_failure(generate_run& run) {
  tclose(run.work);
  _unlink(rmc(run.work_name.c_str()));
  dbi_close(-1, 0);
  aborterr(fmsg("storage_failed", dbi_storage_failure(), 0));
}

// Reads the header again with its lock. While another user holds it (on
// the server a lock wait that timed out says the same) the
// operator at a terminal is told and the read repeated; a run without
// operator passes the template over: the run holding it makes its order.
int read_locked(generate_run& run, ophead_rec& header) {
  char key[128] = {};
  std::memcpy(key, header.order_no, 10);
  const std::string order = std::string(row_text(header.order_no));
  int status;
  while ((status = ARead(run.ophead, readmode::exact, key, 1, lockflag::lock, &header,
                         sizeof header)) == dbstatus::locked ||
         status == dbstatus::table_held) {
    if (!run_attended()) {
      system_log_note(fmsg("template_held", order.c_str(), 0));
      break;
    }
    poplist("Standard Order Locked :", order.c_str(), 0);
  }
  return status;
}

// Copies a selected template into the work file. The template is passed
// over when its locked row no longer falls due (another run made its order
// meanwhile) or a number does not fit the work file. Its schedule is left as
// it is: the order load advances it with the order it makes.
void generate_from(generate_run& run, ophead_rec& header, selection_days days,
                   const template_copy_settings& settings) {
  const int status = read_locked(run, header);
  if (status < 0) {
    if (dbi_storage_failure()) stop_on_storage_failure(run);
    return;
  }
  template_copy copy;
  // The template's lines are read in a run transaction that changes
  // nothing: its plain reads share one read transaction of each file
  // instead of taking one each. Not begun, they are read one by one.
  const bool shared_reads = dbi_beginx() == dbstatus::ok;
  const bool due = ophead_standard(header) && standard_order_selected(header, run.parameters, days, run.opdet);
  const bool copied = due && copy_template_lines(header, settings, copy);
  // It wrote nothing, so its end loses nothing: only a table that failed
  // under it stops the run.
  if (shared_reads && dbi_commitx() < 0 && dbi_storage_failure()) stop_on_storage_failure(run);
  *Geterrcode() = dbi_unlock(run.ophead, 0);
  if (dbi_storage_failure()) stop_on_storage_failure(run);
  if (!due) return;
  const std::string order = std::string(row_text(header.order_no));
  if (!copied) {
    system_log_note(fmsg("work_line_too_wide", order.c_str(), 0));
    return;
  }
  std::fputs(copy.lines.c_str(), run.work);
  ++run.selected;
  run.total += copy.value;
}

void select_and_generate(generate_run& run) {
  const selection_days days = selection_range_days(run.parameters);
  template_copy_settings settings;
  settings.multiplier = generate_multiplier(run.parameters);
  settings.month = run.parameters.month;
  settings.quantity_decimals = run.quantity_decimals;
  settings.project_installed = SysKeyYes("PR_INSTAL", "00") != 0;
  settings.trailing_comment = std::strcmp(SysKeyValue("OPRECCOMM", "00"), "YES") == 0;
  settings.opdet_handle = run.opdet;
  settings.opdetpr_handle = run.opdetpr;

  char key[128] = {};
  if (read_failed(ARead(run.ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0)) && dbi_storage_failure())
    stop_on_storage_failure(run);
  ophead_rec header{};
  while (true) {
    show_progress(run);
    if (ARead(run.ophead, readmode::next, key, 1, lockflag::none, &header, sizeof header) < 0) {
      if (dbi_storage_failure()) stop_on_storage_failure(run);
      break;
    }
    if (!ophead_standard(header)) continue;
    ++run.read;
    if (!standard_order_selected(header, run.parameters, days, run.opdet)) continue;
    generate_from(run, header, days, settings);
  }
  show_progress(run);
}

}  // namespace

void generate_orders(const char* argument) {
  // Anything but "O" or "I" is refused before anything is opened: a typing
  // slip must never make invoices and move stock.
  if (!order_load_mode_valid(argument)) {
    setapp("op", "order_load", 10);
    poplist("Invalid parameter (must be I or O).", fmsg("press_return", 0), nullptr);
    finish(exit_status::refused);
  }
  const char* mode = argument[0] == 'O' ? "O" : "I";
  generate_run run;
  setapp("op", "generate_orders", 10);
  read_settings(run);
  blkscn();
  *Geterrcode() = openform("main");
  header("K7/1.14", run.company, "", "");
  run.ophead = open_table(run, ophead_table);
  run.opdet = open_table(run, opdet_table);
  run.opdetpr = open_table(run, opdetpr_table);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());

  generate_parameters_input(run.parameters);

  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (FILE* log = sysopen()) {
    generate_parameters_log(log, run.parameters, Getsysdate(), Getsystime());
    sysclose(log);
  }
  create_work_file(run);
  select_and_generate(run);

  dbi_unlock(run.ophead, 0);
  // A line lost on the way marks the stream, whatever its close says.
  const bool whole = !std::ferror(run.work);
  const bool written = tclose(run.work) == 0 && whole;
  dbi_close(-1, 0);
  if (!written) aborterr(fmsg("work_file_not_written", run.work_name.c_str(), 0));
  if (run.selected > 0) {
    char saved[164];
    saveapp(saved);
    order_load(mode, run.work_name.c_str());
    restapp(saved);
  }
  finish(0);
}
