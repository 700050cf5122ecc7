// An order line of an EDI pick file allocated from its serials and batches.
#include "src/despatch/pick_by_list/pick_allocate_traced.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/despatch/ascii_file/line_decimals.h"
#include "src/despatch/confirmation/ascii_import_context.h"
#include "src/despatch/pick_by_list/held_row_read.h"
#include "src/despatch/pick_by_list/pick_allocate.h"
#include "src/despatch/pick_by_list/pick_by_list_tables.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Allocates a line from the serials or batches that the pick file named for it. For each entry of
// the line, a queue row is found and locked, checked, and its allocation row set to the entry's
// quantity, with the row's free quantity moved the other way. The quantities gathered in a running
// total must cover the line before line and stock are updated. The finders return 1 for a usable
// row, 0 for none and -1 for a logged refusal; 0 passes the entry over, while -1 ends the
// allocation.
constexpr int pick_allocate_traced_instance = pick_by_list_table::instance;
constexpr int serial_key_no = 2;
constexpr int lot_pallet_key_no = 2;

// The checks of a queue row read with lock: -1 refused (logged), 1 usable.
int queue_row_checks(ascii_import_ctx& ctx, const opdet_rec& line, int status, const stque_rec& record,
                     const std::string& key) {
  // The lock is tested first, because the record was not read when another user holds it and the
  // later checks look at its fields.
  if (status == dbstatus::locked) {
    pick_refusal(&ctx, line, "cannot_lock_batch", key.c_str(), nullptr);
    return -1;
  }
  const std::string queue_key(record.queue_key, kQueueKeyLength);
  if (SysKeyValue("STINSPECT", "00")[0] == 'F' && record.inspected[0] == 'N') {
    pick_refusal(&ctx, line, "batch_uninspected", queue_key.c_str(), nullptr);
    return -1;
  }
  if (UsingProject("DA0545") && QueueHeldFlag(&record)[0] == 'y') {
    pick_refusal(&ctx, line, "batch_held", queue_key.c_str(), nullptr);
    return -1;
  }
  return 1;
}

// Line numbers are compared as 4 raw characters, so padding counts: "0010" and "  10" differ.
bool same_line(const char* entry_line, const opdet_rec& line) { return std::memcmp(entry_line, line.lineno, 4) == 0; }

}  // namespace

int serial_queue_pick(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock, const char* serial,
                      stque_rec& record) {
  const int queue = AllocationQueueTable(-1);
  char key[41];
  // The key is the product and the serial, each padded to 20 characters, which fills the 40 before
  // the terminator.
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s", line.product, serial);
  const int status = ARead(queue, readmode::exact, key, serial_key_no, lockflag::lock, &record, sizeof record);
  if (status < 0 && status != dbstatus::locked) return 0;
  // The serial key holds no warehouse, so a row found under it may lie in another one. Such a row
  // is unlocked and treated as not found. The test needs a row that was read, hence the status
  // condition.
  if (status >= 0 && std::memcmp(record.queue_key, &stock, 2) != 0) {
    dbi_unlock(queue, 0);
    return 0;
  }
  return queue_row_checks(ctx, line, status, record, key);
}

int batch_queue_pick(ascii_import_ctx& ctx, const opdet_rec& line, const stock_rec& stock, const char* batch,
                     const char* lot, const char* pallet, stque_rec& record) {
  char key[kQueueKeyLength + 1];
  // A batch number takes precedence and builds the queue key directly; lot and pallet are used
  // only when it is blank, and with all three blank there is nothing to look for.
  if (!blank_text(batch, 6)) {
    std::snprintf(key, sizeof key, "%s", stock_queue_key(stock.warehouse, stock.product, batch).c_str());
  } else if (!blank_text(lot, 10) || !blank_text(pallet, 20)) {
    char lot_key[31];
    std::snprintf(lot_key, sizeof lot_key, "%-10.10s%-20.20s", lot, pallet);
    stquea_rec attributes{};
    if (ARead(FileHandle(kStqueaFile, pick_allocate_traced_instance), readmode::exact, lot_key, lot_pallet_key_no, lockflag::none,
              &attributes, sizeof attributes) < 0)
      return 0;
    // The attribute row, read without a lock, only supplies the 28-character queue key; the queue
    // row itself is then read with its lock below.
    std::snprintf(key, sizeof key, "%-28.28s", attributes.queue_key);
  } else {
    return 0;
  }
  const int queue = AllocationQueueTable(-1);
  const int status = ARead(queue, readmode::exact, key, 1, lockflag::lock, &record, sizeof record);
  if (status < 0 && status != dbstatus::locked) return 0;
  return queue_row_checks(ctx, line, status, record, key);
}

// The quantity is the target for this line on this queue row, not an addition, so naming the same
// batch twice does not allocate it twice, though each pass adds to the total. The caller must hold
// the queue row, as its free quantity is rewritten here.
int pick_allocate_queue(ascii_import_ctx& ctx, const opdet_rec& line, stque_rec& record, double quantity, double& total,
                        bool& changed) {
  const int queue = AllocationQueueTable(-1), rows = AllocationRowTable(-1);
  char key[44];
  // The allocation key is 28 characters of queue key, "S" and 14 of line key, 43 in all, with one
  // more for the terminator.
  std::snprintf(key, sizeof key, "%-28.28s%c%-14.14s", record.queue_key, 'S', reinterpret_cast<const char*>(&line));
  stalloc_rec row{};
  const int status = ARead(rows, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
  const std::string queue_key(record.queue_key, kQueueKeyLength);
  int accepted = 1;
  if (status == dbstatus::locked) {
    pick_refusal(&ctx, line, "cannot_lock_alloc", key, nullptr);
    accepted = 0;
  } else if (status < 0) {
    // With no allocation row yet, the whole quantity must be free. Taking 4 from 10 free leaves 6
    // and writes a new row of 4.
    if (quantity > record.qty_free) {
      pick_refusal(&ctx, line, "insuff_free", queue_key.c_str(), nullptr);
      accepted = 0;
    } else {
      record.qty_free = vemoround(record.qty_free - quantity, 10, 0);
      stalloc_rec fresh{};
      // Exactly the 43 key characters are copied, leaving the terminator out of the record.
      std::memcpy(&fresh, key, 43);
      fresh.qty_allocated = quantity;
      std::memset(fresh.reserved, ' ', 49);
      // Both writes must succeed: the queue row loses the free quantity that the new allocation
      // row holds.
      accepted = ARewrite(queue, &record, sizeof record, 1) >= 0 && AWrite(rows, &fresh, sizeof fresh, 0) >= 0;
      changed = changed || accepted;
      // The new row is copied so that the total below reads the same variable in each case.
      row = fresh;
    }
  } else if (row.qty_allocated != quantity) {
    // Only the difference moves. Going from 5 to 8 needs 3 free; going from 5 to 2 gives -3, which
    // skips the free check and raises the free quantity by 3.
    const double difference = quantity - row.qty_allocated;
    if (difference > 0 && difference > record.qty_free) {
      pick_refusal(&ctx, line, "insuff_free", queue_key.c_str(), nullptr);
      accepted = 0;
    } else {
      record.qty_free = vemoround(record.qty_free - difference, 10, 0);
      row.qty_allocated = quantity;
      accepted = ARewrite(rows, &row, sizeof row, 1) >= 0 && ARewrite(queue, &record, sizeof record, 1) >= 0;
      changed = changed || accepted;
    }
  }
  // A row already at its quantity changes nothing but still counts, so the total covers what the
  // line holds through all its entries.
  if (accepted) total += row.qty_allocated;
  dbi_unlock(rows, 0);
  return accepted;
}

int pick_allocate_traced(ascii_import_ctx& ctx, opdet_rec& line, stock_rec& stock, double quantity) {
  char stock_key[23];
  set_stock_key(stock_key, line.warehouse, line.product);
  if (pick_read_held(stock_file, pick_allocate_traced_instance, stock_key, &stock) != 1) {
    pick_refusal(&ctx, line, "cannot_lock_stock", stock_key, nullptr);
    return 0;
  }
  // A stock item flagged "N" has no batches to match, so the line goes in queue order; that
  // routine reads and locks the stock row again itself.
  if (stock.batch_flag[0] == 'N') return pick_allocate_fifo(&ctx, line, stock, quantity);
  const int decimals = line_qty_decimals(line);
  double total = 0;
  bool changed = false;
  int done = 1;
  const int queue = AllocationQueueTable(-1);
  if (line.serial_ind[0] == 'S') {
    ascii_serial_entry serial{};
    // The list holds the serials of the whole order, so entries of other lines are skipped. The
    // loop stops at the first refusal.
    for (int found = list_read(&ctx.serials, "F", 0, nullptr, &serial); found && done;
         found = list_read(&ctx.serials, "N", 0, nullptr, &serial)) {
      if (!same_line(serial.line_no, line)) continue;
      stque_rec record{};
      const int picked = serial_queue_pick(ctx, line, stock, serial.serial_no, record);
      if (picked < 0) done = 0;
      // Each serial stands for a quantity of 1, so a line of 3 needs 3 usable serials.
      if (picked > 0) done = pick_allocate_queue(ctx, line, record, 1, total, changed);
      // The queue lock is dropped after each entry, whatever the result, before the next row is
      // locked.
      dbi_unlock(queue, 0);
    }
  } else {
    ascii_batch_entry batch{};
    for (int found = list_read(&ctx.batches, "F", 0, nullptr, &batch); found && done;
         found = list_read(&ctx.batches, "N", 0, nullptr, &batch)) {
      if (!same_line(batch.line_no, line)) continue;
      stque_rec record{};
      const int picked = batch_queue_pick(ctx, line, stock, batch.batch, batch.lot, batch.pallet, record);
      if (picked < 0) done = 0;
      // A batch entry brings its own quantity, so several batches can make up one line.
      if (picked > 0) done = pick_allocate_queue(ctx, line, record, batch.despatched_qty, total, changed);
      dbi_unlock(queue, 0);
    }
  }
  // Entries passed over show up here as a shortage: 5 wanted with batches of 2 and 2 found gives
  // 4, and the line is refused.
  if (done && vemoround(quantity, decimals, 0) > vemoround(total, decimals, 0)) {
    pick_refusal(&ctx, line, "cant_allocate", stock_key, nullptr);
    done = 0;
  }
  // The rewritten row stays held by the order's transaction until it ends.
  if (done && changed) {
    // The line is set to the total of its entries rather than to the quantity asked for, so it
    // agrees with its allocation rows.
    pick_allocation_set(line, stock, total);
    if (FileRewrite(stock_file, pick_allocate_traced_instance, &stock) != 1) done = 0;
  }
  return done;
}
