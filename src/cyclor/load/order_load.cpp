// The order load: reads the work file line by line, groups the lines of one
// standard order and customer into one new order, and hands each line to its
// step. Each order is one transaction (order_load_order.h). Refused orders
// and lines go to the load report and the run goes on; a table that fails
// stops it.
#include "src/cyclor/load/order_load.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/cyclor/load/order_load_header.h"
#include "src/cyclor/load/order_load_numbering.h"
#include "src/cyclor/load/order_load_order.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/cyclor/load/order_load_steps.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/charges/discount_engine.h"
#include "src/orderlines/coding/line_coding_settings.h"
#include "src/orderlines/stock/period_dates.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/salesledger/tables/slitem_table.h"

namespace {

constexpr const char* progress_form = "progress";

// Opens a table of a directory; a table the load cannot open ends the run
// before anything is written.
int order_load_open_table(const char* directory, const char* table, int mode) {
  char path[512];
  evalpath(path, directory, table);
  int handle = -1;
  AOpen(path, nullptr, mode, &handle, 0, 0);
  if (handle < 0) aborterr(fmsg("table_not_opened", path, 0));
  return handle;
}

void open_tables(order_load_state& run) {
  const order_load_settings& s = run.settings;
  run.files.ophead = order_load_open_table(s.op_dir, ophead_table, 2);
  run.templates = order_load_open_table(s.op_dir, ophead_table, 2);
  run.files.opdet = order_load_open_table(s.op_dir, opdet_table, 2);
  // A header or line that cannot be written fails its order's transaction
  // in any case, so its insert may be answered at the next exchange. The
  // header's number was looked up free under the series record's lock.
  dbi_late_inserts(run.files.ophead);
  dbi_late_inserts(run.files.opdet);
  dbi_close(order_load_open_table(s.sl_dir, slcust_table, 2), 0);
  dbi_close(order_load_open_table(s.st_dir, stock_table, 2), 0);
  dbi_close(order_load_open_table(s.op_dir, "opserv.m", 2), 0);
  run.files.slitem = order_load_open_table(s.sl_dir, slitem_table, 0);
  dbi_close(order_load_open_table(s.op_dir, "opcos.m", 0), 0);
}

// The work file, open while the load reads it. It is closed at the run's end
// however the run ends: a library routine may end it with finish.
FILE* order_load_work = nullptr;

void order_load_close_work_file() {
  if (order_load_work) tclose(order_load_work);
  order_load_work = nullptr;
}

// The work file that cannot be opened: told on the system log and the run ends.
[[noreturn]] void work_file_missing(const order_load_state& run) {
  if (FILE* log = sysopen()) {
    useprint("sys_form", log);
    printfld("file_error", "file_name", run.work_file, 0);
    endprint("sys_form");
    sysclose(log);
  }
  std::fprintf(stderr, "%s\n", fmsg("work_file_not_opened", run.work_file, 0));
  finish(exit_status::failed);
}

void order_load_show_progress(const order_load_state& run) {
  putfield(progress_form, "num_orders", load_count_text(run.orders_loaded), "num_lines",
           load_count_text(run.lines_loaded), "num_errors", load_count_text(run.errors), 0);
  scrflush(1);
}

// Reads one line of at most work_line_max characters, its line end removed;
// the rest of a longer line is passed over. False at the end of the file.
bool read_work_line(FILE* work, std::string& line) {
  char buffer[work_line_max + 1];
  if (!std::fgets(buffer, sizeof buffer, work)) return false;
  std::size_t length = std::strlen(buffer);
  const bool whole = length > 0 && buffer[length - 1] == '\n';
  if (whole) buffer[--length] = '\0';
  line.assign(buffer, length);
  if (!whole)
    for (int c = std::fgetc(work); c != EOF && c != '\n'; c = std::fgetc(work)) {
    }
  return true;
}

// The series record of the run's numbers must be there before any order is
// begun: without it every order would be refused.
bool series_present(int sysdir, char load_mode) {
  char value[64] = {};
  return t_rdsys(sysdir, order_series_key(load_mode), value, lockflag::none, syskey_read) >= 0;
}

// A table failed under the run: the report is ended, the orders not
// committed are rolled back (their standard orders stay due) and the run
// stops, naming the table.
[[noreturn]] void stop_load(order_load_state& run, const char* failure) {
  const std::string text = fmsg("load_stopped", failure, 0);
  load_error(run, text.c_str());
  if (!load_report_close(run)) std::fprintf(stderr, "%s\n", fmsg("report_not_written", 0));
  closform(progress_form);
  dbi_close(-1, 0);
  order_load_close_work_file();
  _unlink(rmc(run.work_file));
  aborterr(text.c_str());
}

// One work-file line: a new standard order or customer ends the order in
// progress and begins the next; a line of an order that was refused, passed
// over or has failed is passed over.
void load_line(order_load_state& run, const std::string& text) {
  run.fields = work_line_read(text);
  const std::string template_no = trimmed_right(run.fields[wc_order_no]);
  const std::string customer = trimmed_right(run.fields[wc_customer]);
  if (template_no != run.prev_template || customer != run.prev_customer) {
    end_standard_order(run);
    std::snprintf(run.prev_template, sizeof run.prev_template, "%s", template_no.c_str());
    std::snprintf(run.prev_customer, sizeof run.prev_customer, "%s", customer.c_str());
    std::snprintf(run.order_no, sizeof run.order_no, "%-10.10s", run.fields[wc_order_no].c_str());
    if (dbi_storage_failure() || !begin_standard_order(run)) return;
    run.gosub.call("NextOrderNo", [&] { NextOrderNo(run); });
    run.gosub.call("head_rtn", [&] { head_rtn(run); });
  }
  if (!run.order_open || dbi_failedx()) return;
  run.line = opdet_rec{};
  run.line_ext = opdet_xstruct{};
  const work_line_kind kind = work_kind(run.fields);
  if (kind != work_line_kind::stock) load_stock_rewrite(run);
  switch (kind) {
    case work_line_kind::service: run.gosub.call("ser_lines", [&] { ser_lines(run); }); break;
    case work_line_kind::comment: run.gosub.call("comment_line", [&] { comment_line(run); }); break;
    case work_line_kind::stock: run.gosub.call("stk_lines", [&] { stk_lines(run); }); break;
  }
}

}  // namespace

bool order_load_mode_valid(const char* mode) { return mode && (mode[0] == 'O' || mode[0] == 'I'); }

void order_load(const char* mode, const char* work_file_name) {
  setapp("op", "order_load", 10);
  if (!order_load_mode_valid(mode)) {
    poplist("Invalid parameter (must be I or O).", fmsg("press_return", 0), nullptr);
    finish(exit_status::refused);
  }
  auto state = std::make_unique<order_load_state>();
  order_load_state& run = *state;
  run.load_mode = mode[0];
  run.mode_word = run.load_mode == 'I' ? order_mode::load_invoices : order_mode::load_orders;
  std::snprintf(run.work_file, sizeof run.work_file, "%s", work_file_name ? work_file_name : "");
  for (std::size_t n = std::strlen(run.work_file); n > 0 && run.work_file[n - 1] == ' '; --n)
    run.work_file[n - 1] = '\0';

  // The system keys the line steps and the order-input routines read are
  // settings of the run: each is read once (again after the run changes
  // sysdir.m, as each order's number does).
  SysKeysHeld held_keys;
  AOpen(sysdir_path(), nullptr, 2, &run.sysdir, 0, 0);
  if (run.sysdir < 0) aborterr(fmsg("table_not_opened", sysdir_path(), 0));
  const bool settings_read = order_load_read_settings(run);
  // A damaged sysdir.m is what failed: its settings are not taken for empty.
  if (const char* failure = dbi_storage_failure()) aborterr(fmsg("load_stopped", failure, 0));
  if (!settings_read) {
    fpopmsg("STPRODCONV_incomp", 0);
    finish(exit_status::failed);
  }
  if (!series_present(run.sysdir, run.load_mode))
    aborterr(fmsg("series_missing", order_series_key(run.load_mode), 0));
  run.files.sysdir = &run.sysdir;
  nljc_settings_load(&run.currency, run.sysdir, &run.files, run.settings.op_dir);
  dbi_close(run.sysdir, 0);
  run.sysdir = -1;
  load_period_dates(run.period_dates, load_period_count + 1);
  open_tables(run);
  // The line and order discounts are the charge engine's calculations.
  discount_engine_for_run();

  FILE* work = topen(rmc(run.work_file), "r", 0);
  if (!work) work_file_missing(run);
  order_load_work = work;
  onfinish(1, order_load_close_work_file);

  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (!load_report_open(run)) aborterr(fmsg("report_not_opened", 0));
  openform(progress_form);
  putfield(progress_form, "num_orders", "", "num_lines", "", "num_errors", "", 0);
  scrflush(1);
  // Invoices issue their stock through the cost queues inside each order's
  // transaction, where nobody is asked: whether the issues book the period
  // demand is asked here, once, unless "OPINDEMAND" settles it.
  const char demand_letter = run.settings.demand_mode[0];
  if (run.load_mode == 'I' && run.settings.cost_queues && demand_letter != 'U' && demand_letter != 'N') {
    ask_demand_update(run.settings.demand_mode);
    run.demand_answer = *Getgotkey();
  }

  std::string line;
  while (read_work_line(work, line)) {
    load_line(run, line);
    if (const char* failure = dbi_storage_failure()) {
      end_standard_order(run);
      stop_load(run, failure);
    }
    order_load_show_progress(run);
  }
  end_standard_order(run);
  if (const char* failure = dbi_storage_failure()) stop_load(run, failure);
  // A work file that could not be read to its end is no load done: the
  // orders of its lines not read are left due.
  if (std::ferror(work)) stop_load(run, fmsg("work_file_not_read", run.work_file, 0));
  dbi_unlock(run.files.ophead, 0);
  const bool reported = load_report_close(run);
  closform(progress_form);
  dbi_close(-1, 0);
  order_load_close_work_file();
  _unlink(rmc(run.work_file));
  if (!reported) aborterr(fmsg("report_not_written", 0));
  finish(run.errors > 0 ? exit_status::with_errors : exit_status::done);
}
