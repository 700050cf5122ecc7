// The transaction of each loaded order: claim, commit with the advance, or
// roll-back leaving the standard order due.
#include "src/cyclor/load/order_load_order.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/cyclor/load/order_load_print.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_steps.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/load/schedule.h"
#include "src/cyclor/load/system_log_note.h"
#include "src/datafile/access/row_access.h"

namespace {

// A standard order another run holds or has made: a note, no error.
void pass_over(order_load_state& run, const char* key, const std::string& number) {
  const std::string text = fmsg(key, number.c_str(), 0);
  load_error(run, text.c_str(), false);
  system_log_note(text.c_str());
}

// Reads the standard order with its lock and checks that it still falls due
// for the period the work file carries (its first schedule date).
bool claim(order_load_state& run) {
  const std::string number = trimmed_right(run.fields[wc_order_no]);
  const std::string key = ophead_key(run.fields[wc_order_no]);
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  const int status =
      ARead(run.templates, readmode::exact, buffer, 1, lockflag::lock, &run.standard_order, sizeof run.standard_order);
  // A row lock, or on the server a lock wait that timed out: another run
  // holds the standard order.
  if (status == dbstatus::locked || status == dbstatus::table_held) {
    pass_over(run, "standard_order_held", number);
    return false;
  }
  if (status == dbstatus::missing) {
    load_error(run, fmsg("standard_order_gone", number.c_str(), 0));
    return false;
  }
  if (status < 0) return false;  // the file failed: the run stops after this order
  if (!ophead_standard(run.standard_order) ||
      trimmed_right(row_text(run.standard_order.date_received)) != trimmed_right(run.fields[wc_order_date])) {
    pass_over(run, "standard_order_made", number);
    return false;
  }
  return true;
}

// The standard order's next schedule dates, rewritten in the order's
// transaction; a rewrite that fails fails the transaction.
void advance(order_load_state& run) {
  ophead_rec& standard = run.standard_order;
  std::string first(row_text(standard.date_received));
  std::string second(row_text(standard.date_required));
  schedule_advance(row_text(standard.tran_code2), row_text(standard.tran_code1), first, second);
  set_row_text(standard.date_received, first);
  set_row_text(standard.date_required, second);
  if (ARewrite(run.templates, &standard, sizeof standard, 1) < 0)
    dbi_failx(fmsg("standard_order_not_advanced", trimmed_right(row_text(standard.order_no)).c_str(), 0));
}

}  // namespace

bool begin_standard_order(order_load_state& run) {
  if (dbi_beginx() < 0) {
    load_error(run, fmsg("order_not_begun", trimmed_right(run.fields[wc_order_no]).c_str(), dbi_error_text(), 0));
    return false;
  }
  run.in_transaction = true;
  run.orders_before = run.orders_loaded;
  run.lines_before = run.lines_loaded;
  if (claim(run)) return true;
  dbi_abortx();
  run.in_transaction = false;
  return false;
}

void end_standard_order(order_load_state& run) {
  if (!run.in_transaction) return;
  run.in_transaction = false;
  const std::string standard_number = trimmed_right(row_text(run.standard_order.order_no));
  if (!run.order_open) {  // refused at its header: the refusal is on the report
    run.stock_pending = false;
    dbi_abortx();
    load_error(run, fmsg("standard_order_left_due", standard_number.c_str(), 0), false);
    return;
  }
  run.order_open = false;
  load_stock_rewrite(run);
  run.gosub.call("end_of_order", [&] { end_of_order(run); });
  advance(run);
  // Read for the order's block while the order's files are still held: the
  // block is printed once the order is committed.
  std::vector<opdet_rec> lines;
  if (!load_lines_written(run, lines) && !oi_recounted_lines(run.files.opdet, run.header.order_no, lines))
    lines = read_order_lines(run.files.opdet, row_text(run.header.order_no));
  if (dbi_commitx() < 0) {
    run.orders_loaded = run.orders_before;
    run.lines_loaded = run.lines_before;
    load_error(run, fmsg("order_rolled_back", trimmed_right(run.order_no).c_str(), dbi_error_text(),
                         standard_number.c_str(), 0));
    return;
  }
  load_print_settings settings;
  settings.load_mode = run.load_mode;
  settings.qty_dec = run.settings.qty_decimals;
  settings.value_dec = run.settings.value_decimals;
  print_order(lines, run.header, run.credit_note, settings);
}
