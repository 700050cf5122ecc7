// Cost-queue access of the picking lists and release of allocations.
#include "src/despatch/picking/pick_queue.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/despatch/picking/pick_locked_read.h"
#include "src/despatch/picking/pick_reads.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_transaction.h"
#include "src/stock/rows/stock_key.h"

namespace {

enum class list_read { row, end, failed };

// Reads the next row of the list into the row: its end is the end of the
// table or a row of another list. A table that fails is told apart, and
// fails an open transaction.
list_read next_list_row(pick_run& run, oppick_rec& row) {
  char key[pick_key_length + 1] = "";
  const int read = ARead(run.oppick_handle, readmode::next, key, 1, lockflag::none, &row, pick_row_size);
  if (read == dbstatus::end_of_file) return list_read::end;
  if (read < 0) {
    run.status = pick_read_refused(read, "oppick.m");
    return list_read::failed;
  }
  const bool on_list = run.list_no.size() >= 6 && std::memcmp(row.list_no, run.list_no.data(), 6) == 0;
  return on_list ? list_read::row : list_read::end;
}

bool service_row(const oppick_rec& row) { return row.service_mark == -1.0; }
bool stock_row_with_batch(const oppick_rec& row) { return !service_row(row) && pick_row_names_batch(row); }

void decided(pick_run& run, char answer) {
  run.show_batches = answer;
  run.status = 0;
}

// A table that failed while the list was read: the operator told, nothing
// decided, the caller goes back as after F1.
void give_up(pick_run& run, int status) {
  *Getfnkey() = fkey::abandon;
  run.status = status < 0 ? status : dbstatus::error;
}

void pick_queue_list_unreadable(pick_run& run, int status) {
  pick_tell(run, "list_unreadable", run.list_no.c_str(), std::to_string(status).c_str());
  give_up(run, status);
}

void pick_queue_lines_unreadable(pick_run& run, int status) {
  pick_tell(run, "lines_unreadable", std::to_string(status).c_str());
  give_up(run, status);
}

// The list's end decides the answer; a failed read decides nothing.
void at_end(pick_run& run, list_read read, char answer) {
  if (read == list_read::failed) return pick_queue_list_unreadable(run, run.status);
  decided(run, answer);
}

// The first later row for stock that names a batch decides; "n" without one.
void scan_for_batch(pick_run& run, oppick_rec& row) {
  list_read read;
  while ((read = next_list_row(run, row)) == list_read::row)
    if (stock_row_with_batch(row)) return decided(run, 'y');
  at_end(run, read, 'n');
}

// The order line of the row into run.line_row; the status of its read.
int read_row_line(pick_run& run, const oppick_rec& row) {
  char key[opdet_key_length + 1];
  std::snprintf(key, sizeof key, "%-14.14s", row.line_ref);
  return ARead(run.opdet_handle, readmode::exact, key, 1, lockflag::none, &run.line_row, sizeof run.line_row);
}

bool pick_queue_bundle_line(const pick_run& run) {
  return std::toupper(static_cast<unsigned char>(run.line_row.line_type[0])) == opdet_line_type::bundle;
}

std::string path_in_stock_dir(const pick_run& run, const char* table) {
  std::string path = run.stock_dir;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + table;
}

}  // namespace

void set_showbats(pick_run& run) {
  oppick_rec& row = run.pick_row;
  char key[pick_key_length + 1];
  std::snprintf(key, sizeof key, "%-6.6s", run.list_no.c_str());
  if (!pick_position(run.oppick_handle, key, 1)) return pick_queue_list_unreadable(run, *Geterrcode());
  list_read read = next_list_row(run, row);
  if (read == list_read::failed) return pick_queue_list_unreadable(run, run.status);
  if (read == list_read::end) {
    fpopmsg("list_gone", run.list_no.c_str());
    run.list_no.clear();
    *Getfnkey() = fkey::abandon;
    run.status = -1;
    return;
  }
  while (service_row(row))
    if ((read = next_list_row(run, row)) != list_read::row) return at_end(run, read, 'n');
  if (run.back_orders_on && row.back_order_qty > 0.0) {
    for (;;) {
      if ((read = next_list_row(run, row)) != list_read::row) return at_end(run, read, 'n');
      if (row.back_order_qty <= 0.0) break;
      if (stock_row_with_batch(row)) return decided(run, 'y');
    }
  }
  if (pick_row_names_batch(row)) return decided(run, 'y');
  // A row of an ordinary line decides "n"; one of a bundle line, or of a
  // line that has gone, leaves it to the later rows.
  const int line = read_row_line(run, row);
  if (line < 0 && !dbstatus::no_row(line)) {
    pick_read_refused(line, "opdet.m");
    return pick_queue_lines_unreadable(run, line);
  }
  if (line >= 0 && !pick_queue_bundle_line(run)) return decided(run, 'n');
  scan_for_batch(run, row);
}

void open_queue(pick_run& run) {
  if (std::tolower(static_cast<unsigned char>(run.show_batches)) == 'y') {
    if (run.stque_handle < 0) {
      AOpen(path_in_stock_dir(run, "stque.m").c_str(), nullptr, 1, &run.stque_handle, 1, 0);
      AOpen(path_in_stock_dir(run, "stalloc.m").c_str(), nullptr, 1, &run.stalloc_handle, 1, 0);
    }
    return;
  }
  if (run.stque_handle >= 0) run.status = dbi_close(run.stque_handle, 0);
  if (run.stalloc_handle >= 0) run.status = dbi_close(run.stalloc_handle, 0);
  run.stque_handle = run.stalloc_handle = -1;
}

void jump_open_queue(pick_run& run) {
  run.gosub.call("open_queue", [&] {
    run.gosub.enter("open_queue");
    open_queue(run);
  });
}

void clear_alloc(pick_run& run) {
  const oppick_rec& row = run.pick_row;
  if (!pick_row_names_batch(row)) return;
  char key[sizeof(stalloc_rec)];
  std::snprintf(key, sizeof key, "%s",
                stock_allocation_key(row.stock_wh, row.product, row.queue_seq, run.alloc_ref.c_str()).c_str());
  const int status = pick_read_bounded(run.stalloc_handle, readmode::exact, key, 1, &run.alloc_row,
                                      sizeof run.alloc_row);
  // No allocation: nothing to release. An allocation table that fails would
  // leave the reservation behind the erased row: the pass is refused.
  if (pick_read_refused(status, "stalloc.m") < 0) return;
  drop_alloc(run);
  run.status = dbi_unlock(run.stalloc_handle, 0);
}

void drop_alloc(pick_run& run) {
  run.status = pick_written(AErase(run.stalloc_handle), "an allocation row could not be deleted");
  if (run.status < 0) return;
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%-28.28s", run.alloc_row.queue_key);
  const int status = pick_read_bounded(run.stque_handle, readmode::exact, key, 1, &run.queue_row, sizeof run.queue_row);
  // A queue entry that has gone has no free quantity to take the release;
  // one held past the bound or unreadable fails the transaction.
  if (status == dbstatus::missing) return;
  if (status < 0) {
    dbi_failx(fmsg("queue_not_released", key, nullptr));
    return;
  }
  const double free_qty = run.queue_row.qty_free + run.alloc_row.qty_allocated;
  run.queue_row.qty_free =
      free_qty < run.queue_row.qty_remaining ? free_qty : double{run.queue_row.qty_remaining};
  run.status = pick_written(ARewrite(run.stque_handle, &run.queue_row, sizeof run.queue_row, 1),
                            "a cost queue entry could not be given its release");
  dbi_unlock(run.stque_handle, 0);
}
