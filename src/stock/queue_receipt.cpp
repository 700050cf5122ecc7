// Receipts into the cost queues.
#include "src/stock/queue_receipt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/combined_switches.h"
#include "src/stock/queue_consistency.h"
#include "src/stock/queue_records.h"
#include "src/stock/queue_sequence.h"
#include "src/stock/stock_history.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/stock_table.h"

namespace {

// Pads or cuts the value to exactly width characters, so "AB" in a width of 10 is followed by
// eight spaces; null gives all blanks. The terminator goes one byte past the width, so the target
// needs width + 1 writable bytes.
void put_text(char* field, std::size_t width, const char* value) {
  std::snprintf(field, width + 1, "%-*.*s", static_cast<int>(width), static_cast<int>(width), value ? value : "");
}

// A new queue record holding the quantity at the movement's unit costs.
struct Traceability {
  const char* lot_no;
  const char* expiry_date;
  const char* serial_no;
};

// Builds the record in the caller's variable, because the stock history is written from it
// afterwards. The quantity must not be zero: the movement costs are divided by it. False means
// nothing was added to the queue: the table did not open, no sequence was given, or the write
// failed.
bool write_queue_record(const stock_rec* stock, double quantity, const char* date, const char* source,
                        const char* batch, const char* bin, const Traceability& attributes,
                        const char* time_text, stque_rec& record) {
  const int queue = dbi_open(buildpath("STFILESDD", "stque.m"), 2, 0, 0);
  if (queue < 0) return false;
  const char* seq = NextQueueSequence(queue, stock->warehouse, date, time_text);
  bool written = false;
  if (seq) {
    record = stque_rec{};
    // The key is 28 characters: 22 read from the warehouse field onwards, which run on into the
    // product, then the 6 of the sequence.
    std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%-6.6s", stock->warehouse, seq);
    std::snprintf(record.product, sizeof record.product + sizeof record.serial_no, "%-20.20s%-20.20s",
                  stock->product, attributes.serial_no);
    put_text(record.batch, 10, batch);
    put_text(record.date_received, 8, date);
    put_text(record.bin, 10, bin);
    put_text(record.lot_no, 10, attributes.lot_no);
    put_text(record.expiry_date, 8, attributes.expiry_date);
    std::memcpy(record.inspected, "Y", 2);
    put_text(record.source, 10, source);
    // Nothing of a new record is allocated yet, so its free quantity starts equal to what remains.
    record.qty_remaining = record.qty_free = quantity;
    const int value_dec = stock_settings.value_dec + 4;  // unit costs keep more places than values
    // The movement holds totals, the record costs per unit. With value_dec 2 a value of 100 over 3
    // units is kept as 33.333333; at 2 places it would be 33.33 and give back only 99.99.
    record.unit_cost = vemoround(stock_settings.move_value / quantity, value_dec, 0);
    record.unit_labour = vemoround(stock_settings.move_labour / quantity, value_dec, 0);
    record.unit_overhead = vemoround(stock_settings.move_overhead / quantity, value_dec, 0);
    record.unit_outwork = vemoround(stock_settings.move_outwork / quantity, value_dec, 0);
    written = dbi_write(queue, &record, sizeof record, 0) >= 0;
    if (written && OutboundInstalled()) PublishIfChanged(oupste_file, &record, nullptr, -1);
  }
  dbi_close(queue, 0);
  return written;
}

}  // namespace

// Refusals come first, then the stock row is locked, and only then are the queue record, the
// history and the stock row written, in that order. Returns the rounded quantity, or 0.
double QueueReceipt(const char* letter, const char*, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* batch, const char* history_type,
                    const char* narrative, char* bin, char* lot_no, char* expiry_date, char*, char*, char*,
                    const char*, void*, void*, char*, const char*, const char*, const char* serial_no,
                    const char* time_text, int* lock_flag, const char* project, const char*) {
  const bool transaction = MasterOrDA0651() != 0;
  if (lock_flag) *lock_flag = 0;
  StockAppScope scope;
  if (!letter || (letter[0] != 'R' && letter[0] != 'V')) {
    StockShow("bad_movement_type");
    return 0;
  }
  const int decimals = StockQtyDecimals(stock);
  // Rounded before the test, so a quantity that vanishes at the product's decimals is refused:
  // 0.004 at 2 decimals becomes 0.
  quantity = vemoround(quantity, decimals, 0);
  if (quantity <= 0) {
    StockShow("bad_que_qty");
    return 0;
  }
  if (stock_settings.bin_control == 'F' && (!bin || !bin[0] || bin[0] == ' ')) {
    StockShow("bin_required");
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock->warehouse);
  stock_rec held{};
  const int status = dbi_read(stock_handle, 1, key, 1, 1, &held, sizeof held);
  if (status < 0) {
    // Within a transaction a lock held elsewhere gives no message, just the flag when the caller
    // passed one. Other failures, and a lock outside a transaction, are shown here.
    if (status == -8 && transaction && lock_flag) *lock_flag = 1;
    if (status != -8 || !transaction) StockShow("stock_locked", key);
    return 0;
  }
  const Traceability attributes{lot_no ? lot_no : "", expiry_date ? expiry_date : "", serial_no ? serial_no : ""};
  // Under other queue methods no queue record is written, and the history gets null in its place.
  const bool queued = stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F';
  stque_rec record{};
  if (queued && !write_queue_record(stock, quantity, date, source, batch, bin ? bin : "", attributes, time_text,
                                    record)) {
    // The stock row is still unchanged at this point, so letting go of its lock is enough.
    dbi_unlock(stock_handle, 0);
    return 0;
  }
  // Called before the quantity is added below, so the history is handed the stock row as it stood
  // before this receipt.
  WriteStockHistory(std::string(stock->warehouse, kStockKeyLength).c_str(), date, batch, history_type, narrative,
                    quantity, queued ? &record : nullptr, letter, stock, time_text, nullptr, project);
  stock->qty_in_stock = vemoround(stock->qty_in_stock + quantity, decimals, 0);
  if (dbi_rewrt(stock_handle, stock, sizeof *stock, 1) < 0) return 0;
  CheckQueueConsistency(stock->warehouse, letter);
  return quantity;
}
