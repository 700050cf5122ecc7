// Updating a picking list for an order that changed since it was picked.
#include "src/despatch/picking/pick_update.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/despatch/picking/lines/pick_line_walk.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/pick_questions.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/despatch/picking/pick_writers.h"
#include "src/stock/rows/stock_key.h"

namespace {

bool cancelled(const oppick_rec& row) { return row.pick_status[0] == pick_status::finished; }

char line_type_upper(const opdet_rec& line) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(line.line_type[0])));
}

bool of_order(const oppick_rec& row, const std::string& order) {
  return std::memcmp(row.line_ref, order.data(), 10) == 0;
}

// Whether a read of the list's rows failed otherwise than with no row
// (further): the update then stops and its transaction is failed, naming
// the table, so that a row the table could not give is never taken for one
// that is not there (no obsolete row left live, no line listed twice, no
// wrong difference applied). A row held past the run's bound has failed it
// already.
bool rows_unreadable(int status) { return status < 0 && !dbstatus::no_row(pick_read_refused(status, "oppick.m")); }

// What a look for a line's rows found.
enum class line_rows { found, none, unreadable };

line_rows rows_found(int status, bool found) {
  if (rows_unreadable(status)) return line_rows::unreadable;
  return found ? line_rows::found : line_rows::none;
}

// The order's rows on this list that are still live, in key 2 order; false
// when the table failed.
bool live_rows_of_order(pick_run& run, std::vector<oppick_rec>& rows) {
  const std::string order = pick_order_number(run);
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%s", order.c_str());
  if (!pick_position(run.oppick_handle, key, 2)) return false;
  oppick_rec row{};
  int status;
  while ((status = ARead(run.oppick_handle, readmode::next, key, 2, lockflag::none, &row, pick_row_size)) >= 0 &&
         of_order(row, order)) {
    if (std::memcmp(row.list_no, run.list_no.data(), 6) == 0 && !cancelled(row)) rows.push_back(row);
  }
  return !rows_unreadable(status);
}

bool same_text(const char* a, const char* b, int width) { return std::memcmp(a, b, width) == 0; }

// A row is obsolete when its line is gone or names another warehouse or
// product, or its batch allocation is gone or holds another quantity. A
// line that cannot be read refuses the pass; its row stays as it is.
bool obsolete(pick_run& run) {
  const int status = pick_read_line(run, run.opdet_handle, "D", run.pick_row.line_ref);
  if (pick_read_refused(status, "opdet.m") < 0) return dbstatus::no_row(status);
  char warehouse[3], stock_wh[3];
  std::snprintf(warehouse, sizeof warehouse, "%-2.2s", run.line_row.warehouse);
  std::snprintf(stock_wh, sizeof stock_wh, "%-2.2s", run.pick_row.stock_wh);
  if (!same_text(warehouse, stock_wh, 2) || !same_text(run.line_row.product, run.pick_row.product, 20)) return true;
  if (line_type_upper(run.line_row) == opdet_line_type::bundle) return false;
  run.gosub.call("check_batch", [&] { check_batch(run); });
  return run.status < 0;
}

// Marks the row in run.pick_row cancelled, read again by key 1 with lock;
// a row gone meanwhile is passed over. False when the table failed.
bool cancel_row(pick_run& run) {
  char key[pick_key_length + 1];
  std::memcpy(key, &run.pick_row, pick_key_length);
  key[pick_key_length] = '\0';
  const int status = pick_read_bounded(run.oppick_handle, readmode::exact, key, 1, &run.pick_row, pick_row_size);
  if (status < 0) return !rows_unreadable(status);
  run.pick_row.pick_status[0] = pick_status::finished;
  run.pick_row.pick_status[1] = '\0';
  pick_written(ARewrite(run.oppick_handle, &run.pick_row, pick_row_size, 1), "a picking-list row could not be cancelled");
  run.status = dbi_unlock(run.oppick_handle, 0);
  return true;
}

// The line's first live row into run.pick_row by key 2, read with the lock
// flag.
line_rows first_live_row(pick_run& run, int lock) {
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&run.line_row));
  const std::string line_ref(key);
  int mode = readmode::exact;
  for (;;) {
    const int status = lock ? pick_read_bounded(run.oppick_handle, mode, key, 2, &run.pick_row, pick_row_size)
                            : ARead(run.oppick_handle, mode, key, 2, lockflag::none, &run.pick_row, pick_row_size);
    if (status < 0 || std::memcmp(run.pick_row.line_ref, line_ref.data(), opdet_key_length) != 0)
      return rows_found(status, false);
    if (!cancelled(run.pick_row)) return line_rows::found;
    if (lock) dbi_unlock(run.oppick_handle, 0);
    mode = readmode::next;
  }
}

// Whether the line has a row of any status.
line_rows line_has_row(pick_run& run) {
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&run.line_row));
  oppick_rec row{};
  const int status = ARead(run.oppick_handle, readmode::exact, key, 2, lockflag::none, &row, pick_row_size);
  return rows_found(status, status >= 0 && std::memcmp(row.line_ref, key, opdet_key_length) == 0);
}

double quantity_on_row(const oppick_rec& row, bool with_back_orders) {
  return row.list_qty + (with_back_orders ? row.back_order_qty : 0.0);
}

void pick_line_anew(pick_run& run) {
  if (pick_run_outstanding(run) > 0.0) pick_line_to_writer(run);
}

}  // namespace

void check_batch(pick_run& run) {
  run.gosub.enter("check_batch");
  run.status = 0;
  const oppick_rec& row = run.pick_row;
  if (!pick_row_names_batch(row)) return;
  char ref[16];
  std::snprintf(ref, sizeof ref, "%-1.1s%-14.14s", "S", row.line_ref);
  run.alloc_ref = ref;
  char key[sizeof(stalloc_rec)];
  std::snprintf(key, sizeof key, "%s", stock_allocation_key(row.stock_wh, row.product, row.queue_seq, ref).c_str());
  const int status =
      ARead(run.stalloc_handle, readmode::exact, key, 1, lockflag::none, &run.alloc_row, sizeof run.alloc_row);
  // An allocation table that fails refuses the pass; the row is kept.
  if (pick_read_refused(status, "stalloc.m") < 0 && !dbstatus::no_row(status)) return;
  run.status = status >= 0 && run.alloc_row.qty_allocated == row.list_qty ? status : -1;
}

void chk_qty(pick_run& run) {
  run.gosub.enter("chk_qty");
  const bool with_back_orders = UsingProject("DA0609") != 0;
  const std::string line_ref(run.pick_row.line_ref, opdet_key_length);
  double picked = quantity_on_row(run.pick_row, with_back_orders);
  char key[pick_key_length + 1] = "";
  oppick_rec row{};
  int status;
  while ((status = ARead(run.oppick_handle, readmode::next, key, 2, lockflag::none, &row, pick_row_size)) >= 0 &&
         std::memcmp(row.line_ref, line_ref.data(), opdet_key_length) == 0) {
    if (!cancelled(row)) picked += quantity_on_row(row, with_back_orders);
  }
  if (rows_unreadable(status)) return;
  run.qty_difference = pick_run_outstanding(run) - picked;
  if (run.qty_difference == 0.0) return;
  run.gosub.call("change_pick", [&] { change_pick(run); });
}

void change_pick(pick_run& run) {
  run.gosub.enter("change_pick");
  if (std::tolower(static_cast<unsigned char>(run.show_batches)) != 'y') {
    if (first_live_row(run, lockflag::lock) != line_rows::found) {
      dbi_unlock(run.oppick_handle, 0);
      return;
    }
    oppick_rec& row = run.pick_row;
    row.list_qty += run.qty_difference;
    row.change_qty = run.qty_difference;
    pick_row_order_unit(run, row.list_qty);
    row.pick_status[0] = pick_status::changed;
    row.pick_status[1] = '\0';
    pick_written(ARewrite(run.oppick_handle, &row, pick_row_size, 1), "a picking-list row could not be changed");
    run.status = dbi_unlock(run.oppick_handle, 0);
    return;
  }
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", reinterpret_cast<const char*>(&run.line_row));
  const std::string line_ref(key);
  int status;
  for (int mode = readmode::exact;
       (status = pick_read_bounded(run.oppick_handle, mode, key, 2, &run.pick_row, pick_row_size)) >= 0 &&
       std::memcmp(run.pick_row.line_ref, line_ref.data(), opdet_key_length) == 0;
       mode = readmode::next) {
    if (!cancelled(run.pick_row)) {
      run.pick_row.pick_status[0] = pick_status::finished;
      run.pick_row.pick_status[1] = '\0';
      pick_written(ARewrite(run.oppick_handle, &run.pick_row, pick_row_size, 1),
                   "a picking-list row could not be cancelled");
    }
    dbi_unlock(run.oppick_handle, 0);
  }
  run.status = dbi_unlock(run.oppick_handle, 0);
  // A row the table could not give may still be live: the line is not
  // picked again beside it.
  if (rows_unreadable(status)) return;
  run.repick_line = true;
}

void update_list(pick_run& run) {
  run.gosub.enter("update_list");
  run.row_count = 1;
  run.unallocate = 'y';
  std::vector<oppick_rec> live_rows;
  if (!live_rows_of_order(run, live_rows)) return;
  for (const oppick_rec& row : live_rows) {
    run.pick_row = row;
    if (obsolete(run)) {
      run.pick_row = row;
      if (!cancel_row(run)) return;
    }
  }
  const std::string order = pick_order_number(run);
  char position[opdet_key_length + 1];
  std::snprintf(position, sizeof position, "%-14.14s", order.c_str());
  if (!pick_position(run.opdet_handle, position, 1)) return;
  std::memcpy(&run.line_row, position, opdet_key_length);
  // A step that failed has failed the transaction: the update goes no further.
  while (!dbi_failedx() && pick_next_line(run, order)) {
    putfield("tickover", "component", run.line_row.product, 0);
    scrflush(1);
    if (run.line_row.line_type[0] == opdet_line_type::comment) continue;
    if (run.line_row.line_type[0] == opdet_line_type::bundle) {
      const line_rows bundle_rows = line_has_row(run);
      if (bundle_rows == line_rows::unreadable) return;
      if (bundle_rows == line_rows::found) continue;
    }
    run.repick_line = false;
    const line_rows first = first_live_row(run, lockflag::none);
    if (first == line_rows::unreadable) return;
    if (first == line_rows::found) {
      run.gosub.call("chk_qty", [&] { chk_qty(run); });
      if (!run.repick_line) continue;
    }
    pick_line_anew(run);
    if (pick_question_waiting()) break;
  }
}
