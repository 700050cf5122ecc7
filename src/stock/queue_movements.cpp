// Automatic cost-queue movements: allocation, issue and receipt.
#include "src/stock/queue_movements.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"

#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/datafile/file_open.h"
#include "src/datafile/row_access.h"
#include "src/stock/queue_consistency.h"
#include "src/stock/queue_records.h"
#include "src/stock/queue_sequence.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_history.h"
#include "src/stock/stock_settings.h"

namespace {

// Allocates, issues and receives stock through the queue records of one product. Allocation and
// issue share queue_walk, which hands them locked records in FIFO or LIFO order. Allocation lowers
// the free quantity and adds to allocation rows; an issue uses up such rows and free quantity and
// lowers what remains; a receipt adds a record. Costs pass through the move_ fields of
// stock_settings: allocation and issue write them, while a receipt reads them, so its caller must
// fill them first.
constexpr int stock_key_length = 22;

// A stock-directory table opened for one movement.
class stock_table_handle {
 public:
  // A handle of 0 or more stays the caller's and is not closed here; a negative one makes the
  // object open the table and own it. Opening can fail, so users test get() before reading.
  stock_table_handle(const char* table, int given) : handle_(given) {
    if (handle_ < 0) {
      AOpen(buildpath("STFILESDD", table), nullptr, 1, &handle_, 0, 0);
      owned_ = true;
    }
  }
  ~stock_table_handle() {
    if (owned_ && handle_ >= 0) dbi_close(handle_, 0);
  }
  // A copy would close the same handle twice.
  stock_table_handle(const stock_table_handle&) = delete;
  stock_table_handle& operator=(const stock_table_handle&) = delete;
  int get() const { return handle_; }

 private:
  int handle_;
  bool owned_ = false;
};

// Pads both parts with blanks to a fixed 22 characters: warehouse A and product BOLT give A, one
// blank, BOLT and 16 blanks.
std::string stock_key_of(const stock_rec& stock) {
  char key[stock_key_length + 1];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", stock.warehouse, stock.product);
  return key;
}

// The item's own digit wins, so '3' gives 3; anything but a digit falls back to the general
// setting.
int decimals_of(const stock_rec& stock) {
  const char digit = stock.qty_decimals[0];
  return digit >= '0' && digit <= '9' ? digit - '0' : stock_settings.qty_dec;
}

double round_qty(double value, int decimals) { return vemoround(value, decimals, 0); }

bool lifo() { return stock_settings.queue_method == 'L'; }

// Reads the product's queue records in issue order: FIFO by ascending key,
// LIFO by descending key. The row read is locked when asked.
class queue_walk {
 public:
  queue_walk(int handle, const std::string& stock_key) : handle_(handle), stock_key_(stock_key) {}
  // Returns false at the end of the table and also when the row read belongs to another product;
  // row must not be used then. The place is kept as the last row's key, so the caller may rewrite
  // or erase that row before the next call.
  bool next(stque_rec& row, int lock) {
    char key[121] = {};
    if (!started_) {
      started_ = true;
      // LIFO starts behind the newest record: six 0x7f characters stand in for the six-character
      // sequence and sort after digits and letters. FIFO starts from the bare stock key, ahead of
      // the first record.
      std::snprintf(key, sizeof key, "%s%s", stock_key_.c_str(), lifo() ? "\x7f\x7f\x7f\x7f\x7f\x7f" : "");
      // Sets the starting position and nothing more, so finding no row is no error.
      ARead(handle_, readmode::exact, key, 1, lockflag::none, nullptr, 0);
    } else {
      std::snprintf(key, sizeof key, "%s", last_.c_str());
    }
    const int mode = lifo() ? readmode::previous : readmode::next;
    if (ARead(handle_, mode, key, 1, lock, &row, sizeof row) < 0) return false;
    last_.assign(row.queue_key, strnlen(row.queue_key, sizeof row.queue_key));
    return std::strncmp(row.queue_key, stock_key_.c_str(), stock_key_length) == 0;
  }

 private:
  int handle_;
  std::string stock_key_;
  std::string last_;
  bool started_ = false;
};

// Totals stay unrounded until set_movement_costs: three records of 1 at 0.333 give 0.999, which
// becomes 1.00 at two decimals.
void add_costs(const stque_rec& row, double quantity, double totals[4]) {
  totals[0] += quantity * row.unit_cost;
  totals[1] += quantity * row.unit_labour;
  totals[2] += quantity * row.unit_overhead;
  totals[3] += quantity * row.unit_outwork;
}

void set_movement_costs(const double totals[4]) {
  const int decimals = stock_settings.value_dec;
  stock_settings.move_value = vemoround(totals[0], decimals, 0);
  stock_settings.move_labour = vemoround(totals[1], decimals, 0);
  stock_settings.move_overhead = vemoround(totals[2], decimals, 0);
  stock_settings.move_outwork = vemoround(totals[3], decimals, 0);
}

// Adds the quantity to the line's allocation row of the queue record.
void add_allocation(int handle, const stque_rec& row, const std::string& reference, double quantity) {
  stalloc_rec allocation{};
  char key[121] = {};
  // The queue key fills 28 characters and the reference 15, both padded, so the reference starts
  // at offset 28, where the copy below picks it up.
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", row.queue_key, reference.c_str());
  if (ARead(handle, readmode::exact, key, 1, lockflag::lock, &allocation, sizeof allocation) >= 0) {
    // A further allocation from the same record adds to the row: 4 held and 3 more make 7.
    allocation.qty_allocated += quantity;
    ARewrite(handle, &allocation, sizeof allocation, 0);
    return;
  }
  allocation = stalloc_rec{};
  std::memcpy(allocation.queue_key, key, 28);
  std::memcpy(allocation.alloc_ref, key + 28, 15);
  allocation.qty_allocated = quantity;
  AWrite(handle, &allocation, sizeof allocation, 0);
}

// Ten decimals drop the residue of repeated subtraction: 0.3 less 0.1 falls slightly under 0.2 in
// binary and is stored as 0.2.
void rewrite_queue(int handle, stque_rec& row) {
  row.qty_remaining = vemoround(row.qty_remaining, 10, 0);
  row.qty_free = vemoround(row.qty_free, 10, 0);
  ARewrite(handle, &row, sizeof row, 0);
}

}  // namespace

// Walks the queue until the quantity is met or the records run out, so it may return less than
// asked. qty_remaining is left alone because the stock is still there; qty_free falls by what the
// allocation rows gain.
double AllocateBatches(const char* reference, const char*, stock_rec* stock, const char*, double quantity,
                       const char*, const char*, int queue_handle, int allocation_handle, char*) {
  StockAppScope scope;
  if (quantity <= 0) {
    StockShow("auto_return_called");
    return 0;
  }
  stock_table_handle queue("stque.m", queue_handle);
  stock_table_handle allocations("stalloc.m", allocation_handle);
  if (queue.get() < 0 || allocations.get() < 0) return 0;
  const int decimals = decimals_of(*stock);
  double allocated = 0;
  double costs[4] = {};
  queue_walk walk(queue.get(), stock_key_of(*stock));
  stque_rec row{};
  while (round_qty(allocated, decimals) < round_qty(quantity, decimals) && walk.next(row, lockflag::lock)) {
    const bool uninspected = row.inspected[0] == 'N';
    if (round_qty(row.qty_free, decimals) <= 0 || (uninspected && stock_settings.inspection == 'F')) {
      // A record passed over is not rewritten, so its lock is released here.
      dbi_unlock(queue.get(), 0);
      continue;
    }
    const double missing = quantity - allocated;
    // Asked for 10 with 4 and 7 free, the first record gives 4 and the second 6.
    const double taken = round_qty(row.qty_free > missing ? missing : row.qty_free, decimals);
    add_costs(row, taken, costs);
    allocated += taken;
    add_allocation(allocations.get(), row, reference, taken);
    row.qty_free -= taken;
    rewrite_queue(queue.get(), row);
  }
  set_movement_costs(costs);
  return allocated;
}

double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project) {
  StockAppScope scope;
  if (quantity == 0) {
    StockShow("allocate_zero");
    return 0;
  }
  char reference[16];
  // Letter and padded key make 15 characters, the width add_allocation gives a reference; a
  // missing type counts as S.
  std::snprintf(reference, sizeof reference, "%c%-14.14s", type && *type ? *type : 'S', line_key ? line_key : "");
  char project_code[22] = {};
  std::snprintf(project_code, sizeof project_code, "%s", project ? project : "");
  const double result = quantity > 0 ? AllocateBatches(reference, module, stock, text_a, quantity, required_date,
                                                       text_b, -1, -1, project_code)
                                     : 0;
  CheckQueueConsistency(stock_key_of(*stock).c_str(), "A");
  return result;
}

double QueueIssue(const char* letter, const char*, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char*, const char* reference, const char* history_type,
                  const char* narrative, const char*, char*, const char* transaction_time, int* abort_flag,
                  const char* project) {
  StockAppScope scope;
  if (abort_flag) *abort_flag = 0;
  stock_settings.move_value = stock_settings.move_labour = stock_settings.move_overhead =
      stock_settings.move_outwork = 0;
  const char movement = letter && *letter ? *letter : 'V';
  if (quantity <= 0) return 0;
  stock_table_handle queue("stque.m", -1);
  stock_table_handle allocations("stalloc.m", -1);
  if (queue.get() < 0 || allocations.get() < 0) return 0;
  const int decimals = decimals_of(*stock);
  const std::string stock_key = stock_key_of(*stock);
  std::string own_reference;
  // Stays empty for other letters, which turns off the allocation lookup in the loop.
  if (movement == 'S' || movement == 'W') own_reference = std::string(1, movement) + (reference ? reference : "");

  double issued = 0;
  double costs[4] = {};
  queue_walk walk(queue.get(), stock_key);
  stque_rec row{};
  while (round_qty(issued, decimals) < round_qty(quantity, decimals) && walk.next(row, lockflag::lock)) {
    // The line's own allocation on this record may be issued besides its
    // free quantity; the allocation row falls by what is taken from it.
    double own = 0;
    stalloc_rec allocation{};
    char key[121] = {};
    if (!own_reference.empty()) {
      std::snprintf(key, sizeof key, "%-28.28s%-15.15s", row.queue_key, own_reference.c_str());
      if (ARead(allocations.get(), readmode::exact, key, 1, lockflag::lock, &allocation, sizeof allocation) >= 0)
        own = allocation.qty_allocated;
    }
    const double available = round_qty(row.qty_free + own, decimals);
    if (available <= 0) {
      dbi_unlock(queue.get(), 0);
      continue;
    }
    const double missing = quantity - issued;
    const double taken = round_qty(available > missing ? missing : available, decimals);
    // The line's allocation is used before free quantity. With 3 free, 5 allocated and 6 missing,
    // 6 are taken: 5 from the allocation, whose row is erased, and 1 from free, which drops to 2,
    // while remaining falls by 6.
    const double from_own = taken < own ? taken : own;
    if (own > 0) {
      allocation.qty_allocated -= from_own;
      if (round_qty(allocation.qty_allocated, decimals) <= 0)
        AErase(allocations.get());
      else
        ARewrite(allocations.get(), &allocation, sizeof allocation, 0);
    }
    add_costs(row, taken, costs);
    issued += taken;
    row.qty_remaining -= taken;
    row.qty_free -= taken - from_own;
    WriteStockHistory(stock_key.c_str(), date, reference, history_type, narrative, -taken, &row, letter, stock,
                      transaction_time, nullptr, project);
    // Erasing does not disturb the walk, which goes on from the remembered key.
    if (round_qty(row.qty_remaining, decimals) <= 0)
      AErase(queue.get());
    else
      rewrite_queue(queue.get(), row);
  }
  set_movement_costs(costs);
  stock->qty_in_stock = round_qty(stock->qty_in_stock - issued, decimals);
  // Other letters lower the stock but leave the movement figures and the last movement date as
  // they are.
  if (movement == 'S' || movement == 'V') {
    stock->movement_qty_a[0] = vemoround(stock->movement_qty_a[0] + issued, 6, 0);
    stock->movement_qty_b[0] = vemoround(stock->movement_qty_b[0] + issued, 6, 0);
    if (date) std::snprintf(stock->last_movement_date, sizeof stock->last_movement_date, "%s", date);
  }
  ARewrite(stock_handle, stock, sizeof *stock, 0);
  CheckQueueConsistency(stock_key.c_str(), letter);
  return issued;
}

// Writes the queue record first, then history, then the stock row. A quantity of 0 or less, a
// missing sequence or a failed write of the record returns 0 with the stock row unchanged.
double QueueReceipt(const char* letter, const char*, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* reference, const char* history_type,
                    const char* narrative, char* bin, char* lot_no, char* expiry_date, char*, char*, char*,
                    const char*, void*, void*, char*, const char*, const char*, const char* serial_no,
                    const char* receipt_time, int* abort_flag, const char* project, const char*) {
  StockAppScope scope;
  if (abort_flag) *abort_flag = 0;
  if (quantity <= 0) return 0;
  stock_table_handle queue("stque.m", -1);
  if (queue.get() < 0) return 0;
  const int decimals = decimals_of(*stock);
  const std::string stock_key = stock_key_of(*stock);
  const char* sequence = NextQueueSequence(queue.get(), stock_key.c_str(), date, receipt_time);
  if (!sequence) return 0;

  stque_rec row{};
  std::snprintf(row.queue_key, sizeof row.queue_key, "%s%.6s", stock_key.c_str(), sequence);
  char product[21];
  std::snprintf(product, sizeof product, "%-20.20s", stock->product);
  std::memcpy(row.product, product, sizeof row.product);
  std::snprintf(row.serial_no, sizeof row.serial_no, "%s", serial_no ? serial_no : "");
  std::snprintf(row.batch, sizeof row.batch, "%-10.10s", reference ? reference : "");
  std::snprintf(row.date_received, sizeof row.date_received, "%s", date ? date : "");
  std::snprintf(row.bin, sizeof row.bin, "%s", bin ? bin : "");
  std::snprintf(row.lot_no, sizeof row.lot_no, "%s", lot_no ? lot_no : "");
  std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", expiry_date ? expiry_date : "");
  std::snprintf(row.inspected, sizeof row.inspected, "Y");
  std::snprintf(row.source, sizeof row.source, "%s", source ? source : "");
  // A new record is wholly free, as no allocation refers to it yet.
  row.qty_remaining = row.qty_free = round_qty(quantity, decimals);
  // The move_ fields hold totals: 25.00 for 10 gives a unit cost of 2.5. The test for a positive
  // quantity above rules out division by zero.
  row.unit_cost = stock_settings.move_value / quantity;
  row.unit_labour = stock_settings.move_labour / quantity;
  row.unit_overhead = stock_settings.move_overhead / quantity;
  row.unit_outwork = stock_settings.move_outwork / quantity;
  if (AWrite(queue.get(), &row, sizeof row, 0) < 0) return 0;
  WriteStockHistory(stock_key.c_str(), date, reference, history_type, narrative, row.qty_remaining, &row, letter,
                    stock, receipt_time, nullptr, project);

  stock->qty_in_stock = round_qty(stock->qty_in_stock + row.qty_remaining, decimals);
  // A return lowers the slot that QueueIssue raises: 12 there and 5 returned leave 7.
  if (letter && *letter == 'R') {
    stock->movement_qty_a[0] = vemoround(stock->movement_qty_a[0] - row.qty_remaining, 6, 0);
    stock->movement_qty_b[0] = vemoround(stock->movement_qty_b[0] - row.qty_remaining, 6, 0);
    if (date) std::snprintf(stock->last_movement_date, sizeof stock->last_movement_date, "%s", date);
  }
  ARewrite(stock_handle, stock, sizeof *stock, 0);
  CheckQueueConsistency(stock_key.c_str(), letter);
  return row.qty_remaining;
}
