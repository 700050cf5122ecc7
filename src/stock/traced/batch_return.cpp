// Returns into the batches goods were issued from.
#include "src/stock/traced/batch_return.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/table_handle.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/choices/batch_allocation_screen.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Puts returned goods back into the queue records they were issued from. BatchReturnOfReceipt runs
// one or two passes of BatchReturn; each pass gathers candidates from the memo rows into its own
// work table, may let the operator choose, and then has ReturnIntoBatches raise the queue records,
// write history, reduce the memo rows and update the stock row. Collecting must come first, since
// the work rows carry the quantities to hand out. Within a pass a failure gives 0 and sets the
// abort flag, while 0 without the flag means nothing was returned and the caller may go on.
constexpr int kRowLength = static_cast<int>(sizeof(stque_rec));
constexpr int kLockedWaitSeconds = 5;
constexpr int kMemoInstance = 2;

// The work table of one return: the candidates in the layout and the five
// keys of the queue records, dropped when done.
class ReturnWorkTable {
 public:
  // The name comes from uniqueno, so the second pass of a receipt works on its own table and not
  // on rows of the first. A failed open is kept as handle -1, and BatchReturn tests the handle
  // before it collects anything.
  ReturnWorkTable() {
    char name[32], path[512];
    std::snprintf(name, sizeof name, "ba%05d.t", uniqueno());
    path_ = evalpath(path, system_directory("WORKDD").c_str(), name);
    if (dbi_create(path_.c_str(), 0, kRowLength, 1, 0, 0, 28, 30, 40, 278, 28, 308, 28, 338, 28, 0, 0) >= 0) {
      const int handle = dbi_open(path_.c_str(), 2, 0, 0);
      table_ = TableHandle(handle < 0 ? -1 : handle);
    }
  }
  ~ReturnWorkTable() {
    table_.close();  // before the table is dropped
    dbi_drop(path_.c_str(), 0, 0);
  }
  // A copy would drop the same path a second time, possibly while the other object still had the
  // table open.
  ReturnWorkTable(const ReturnWorkTable&) = delete;
  ReturnWorkTable& operator=(const ReturnWorkTable&) = delete;
  int handle() const { return table_.handle(); }

 private:
  std::string path_;
  TableHandle table_;
};

// Reads the queue record to return into, with its lock in transaction mode
// (tried again every 5 seconds while another user holds it, at once with
// "SLEEP" set; bounded when nobody can be asked). The read's status: a record
// still held when the wait ends is dbstatus::locked, not a record gone.
int read_return_record(const char* queue_key, bool transaction, stque_rec* row) {
  char key[121];
  LockWait wait(std::string("queue record ") + queue_key);
  for (;;) {
    // Built afresh for each try, padded with blanks to the 28 characters of the key, because the
    // buffer is handed to the read.
    std::snprintf(key, sizeof key, "%-28.28s", queue_key);
    if (FileRead(kStqueFile, 2, "D", 1, key, transaction ? 1 : 0, row, 0)) return dbstatus::ok;
    const int status = file_status(0);
    // Just a held lock is worth another try; a missing record or a read error goes back at once
    // for the caller to tell apart.
    if (status != dbstatus::locked) return status;
    // An attended run keeps trying for as long as the lock lasts; in an unattended one LockWait
    // decides when to give up.
    if (!run_attended() && !wait.again()) return status;
    if (run_attended() && !std::getenv("SLEEP")) std::this_thread::sleep_for(std::chrono::seconds(kLockedWaitSeconds));
  }
}

}  // namespace

bool BatchReturnApplies(char letter, const char* module, const stock_rec* stock) {
  // Static, so the system key is read at the first call and kept until the process ends; a setting
  // changed meanwhile is not seen.
  static const bool returns = SysKeyYes("STBATCHRET", "10") != 0;
  const bool queues = stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F';
  const bool kind = letter == 'K' || (ModuleIs(module, "op") && (letter == 'R' || letter == 'V'));
  return returns && queues && kind && stock->batch_flag[0] != 'N';
}

double BatchReturnOfReceipt(const char* letter, const char* module, const char* narrative, const char* time_text,
                            const char* date, const char* history_type, const stque_rec* record, stock_rec* stock,
                            int stock_handle, const char* return_reference, const char* source, double quantity,
                            int decimals, int* abort_flag, void* stock_extension) {
  double returned = 0;
  // The pass for V looks up memo rows by the 14 characters of the return reference, the pass for R
  // by the order in source, so the two can find different batches.
  if (letter[0] == 'R')
    returned = BatchReturn("V", module, narrative, time_text, date, history_type, record, stock, stock_handle,
                           return_reference, source, quantity, decimals, abort_flag, stock_extension);
  // After a failed first pass the second must not run, as it would go on changing rows in a
  // transaction already marked failed.
  if (abort_flag && *abort_flag) return returned;
  // With 10 coming back and 4 taken by the V pass, 6 is left for the letter's own pass; if that
  // places 5, the result is 9 and the caller still has 1 to deal with. For letters other than R
  // the rest is the whole quantity.
  const double rest = vemoround(quantity - returned, decimals, 0);
  if (rest > 0)
    returned += BatchReturn(letter, module, narrative, time_text, date, history_type, record, stock, stock_handle,
                            return_reference, source, rest, decimals, abort_flag, stock_extension);
  return vemoround(returned, decimals, 0);
}

double BatchReturn(const char* letter, const char* module, const char* narrative, const char* time_text,
                   const char* date, const char* history_type, const stque_rec*, stock_rec* stock, int stock_handle,
                   const char* return_reference, const char* source, double quantity, int decimals, int* abort_flag,
                   void* stock_extension) {
  ReturnWorkTable work;
  // Without its work table the return cannot see its batches: it is
  // refused, never taken for a return that has none.
  if (work.handle() < 0) {
    // The error code may not be negative here, so a general error stands in for it; otherwise
    // row_changed could take the status for success.
    row_changed(*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error, "work table of the return");
    if (abort_flag) *abort_flag = 1;
    return 0;
  }
  const char l = letter[0];
  const int memo_file = l == 'K' ? bmmem_file : opmem_file;
  double total = 0;
  bool marked = false;
  int count = 0;
  // For R the candidates are the memo rows of the order the goods were sold
  // on, so those are the rows the return takes off, not the receipt's own.
  char order_no[11] = "";
  if (l == 'V' || l == 'K') {
    count = CollectReturnBatches(work.handle(), memo_file, return_reference, &total, &marked, decimals);
  } else if (source && !std::string(source).empty() && source[0] != ' ') {
    // A null, empty or blank source names no order: count stays 0 and the pass returns nothing,
    // without an abort.
    std::snprintf(order_no, sizeof order_no, "%-10.10s", source);
    count = CollectOrderReturnBatches(work.handle(), order_no, stock, memo_file, &total, &marked, decimals);
  }
  if (count < 0) {
    if (abort_flag) *abort_flag = 1;
    return 0;
  }
  if (count == 0 || vemoround(total, decimals, 0) == 0) return 0;
  // A marked memo row, or several batches that issued other than what comes
  // back, is the operator's choice on the allocation screen in receipt mode:
  // F4 takes what each issue took in key order, F9 the quantities chosen.
  // Without an operator the return is automatic.
  bool automatic = true;
  // Batches that issued 5 and 3 need no choice when 8 comes back, but do when 6 does. A single
  // batch does not count as several, whatever its quantity.
  const bool several = count > 1 && vemoround(total, decimals, 0) != vemoround(quantity, decimals, 0);
  if ((marked || several) && StockOperatorPresent()) {
    if (marked) StockShow("batch_select_warn");
    char selection[16];
    std::snprintf(selection, sizeof selection, "%c%-14.14s", l == 'K' ? 'W' : 'O', return_reference);
    const double chosen = SelectBatchesForReceipt(work.handle(), selection, module, stock, "", quantity, "", "");
    const int key = *Getgotkey();
    // Accepting with nothing chosen falls through to the second test and returns 0, as leaving by
    // another key does. F4 keeps automatic true.
    if (key == fkey::accept && vemoround(chosen, decimals, 0) != 0)
      automatic = false;
    else if (key != fkey::f4)
      return 0;
  }
  // For R the memo rows to reduce are found by the order number, the same reference that gave the
  // candidates; the history rows still carry the return reference.
  return ReturnIntoBatches(work.handle(), memo_file, letter, module, stock, stock_handle, narrative, time_text, date,
                           history_type, return_reference, decimals, automatic, quantity, abort_flag,
                           stock_extension, l == 'R' ? order_no : nullptr);
}

int CollectReturnBatches(int work_handle, int memo_file, const char* reference, double* total, bool* marked,
                         int decimals) {
  int count = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", reference);
  // Keeps the padded reference apart from the key buffer, which goes through each read; the loop
  // ends at the first memo row of another reference.
  const std::string wanted(key, 14);
  stmem_rec memo{};
  bool read = FileReadFrom(memo_file, kMemoInstance, 2, key, &memo);
  for (; read && std::memcmp(memo.reference, wanted.data(), 14) == 0;
       read = FileRead(memo_file, kMemoInstance, "N", 2, key, 0, &memo, 0)) {
    // ReduceMemoRows leaves a memo row at 0 once its goods are all back, so skipping these keeps
    // the same issue from being returned twice.
    if (vemoround(memo.quantity, decimals, 0) <= 0) continue;
    char queue_key[121];
    std::snprintf(queue_key, sizeof queue_key, "%-28.28s", memo.queue_key);
    stque_rec queue{};
    if (!FileRead(kStqueFile, 2, "D", 1, queue_key, 0, &queue, 0)) {
      // A queue record that no longer exists cannot take goods back, so its memo row is left out
      // of the total; a read that failed ends the collection instead.
      if (!row_read(file_status(0), "queue record of the return")) return -1;
      continue;
    }
    stque_rec row{};
    std::snprintf(queue_key, sizeof queue_key, "%-28.28s", memo.queue_key);
    const int found = ARead(work_handle, readmode::exact, queue_key, 1, lockflag::lock, &row, kRowLength);
    if (found >= 0) {
      // Memo rows of 3 and 2 from one queue record give a single work row with qty_free 5: the
      // total grows by 5, the count by 1.
      row.qty_free += memo.quantity;
      row.qty_remaining = 0;
      if (!row_changed(ARewrite(work_handle, &row, kRowLength, 0), "work row of the return")) return -1;
    } else {
      if (!row_read(found, "work row of the return")) return -1;
      row = queue;
      // Zeroed because this field holds the operator's choice later on; the record's own remaining
      // quantity would otherwise be returned as if chosen.
      row.qty_remaining = 0;
      row.qty_free = memo.quantity;
      if (!row_changed(AWrite(work_handle, &row, kRowLength, 0), "work row of the return")) return -1;
      ++count;
    }
    *total += memo.quantity;
    if (memo.spaces_142[0] == 'Z') *marked = true;
  }
  // A false read is either the end of the file, which is normal, or a failure; the status tells
  // which.
  if (!read && !row_read(file_status(0), "memo row of the return")) return -1;
  return count;
}

int CollectOrderReturnBatches(int work_handle, const char* order_no, const stock_rec* stock, int memo_file,
                              double* total, bool* marked, int decimals) {
  int count = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  const std::string wanted(key, 10);
  // An order may hold lines of other products or warehouses, whose batches must not receive these
  // goods, so each line is compared by its full stock key.
  const std::string item = stock_key(stock->warehouse, stock->product);
  opdet_rec line{};
  bool read = FileReadFrom(opdet_file, 2, 1, key, &line);
  for (; read && std::memcmp(line.order_no, wanted.data(), 10) == 0;
       read = FileRead(opdet_file, 2, "N", 1, key, 0, &line, 0)) {
    if (stock_key(line.warehouse, line.product) != item) continue;
    char line_key[15];
    std::snprintf(line_key, sizeof line_key, "%.14s", line.order_no);
    // Lines share the work table and the total. If two lines drew 4 and 1 from the same queue
    // record, the second call adds to the existing work row and returns 0, so the record counts
    // once.
    const int added = CollectReturnBatches(work_handle, memo_file, line_key, total, marked, decimals);
    if (added < 0) return -1;
    count += added;
  }
  if (!read && !row_read(file_status(0), "order line of the return")) return -1;
  return count;
}

double ReturnIntoBatches(int work_handle, int memo_file, const char* letter, const char* module, stock_rec* stock,
                         int stock_handle, const char* narrative, const char* time_text, const char* date,
                         const char* history_type, const char* return_reference, int decimals, bool automatic,
                         double quantity, int* abort_flag, void* stock_extension, const char* memo_reference) {
  const bool transaction = MasterOrDA0651() != 0;
  // A record, memo or stock row the return cannot change returns nothing:
  // the open transaction is marked failed and the caller's abort flag set.
  const auto failed = [&](int status, const char* what) {
    // The status is forced negative so that the failure is recorded even when no error code was
    // set. The result is 0 although earlier batches may have been raised, as their changes belong
    // to the failed transaction.
    row_changed(status < 0 ? status : dbstatus::error, what);
    if (abort_flag) *abort_flag = 1;
    return 0.0;
  };
  double total = 0;
  stque_rec last{};
  queue_xstruct last_extension{};
  bool any = false;
  char key[121] = {};
  stque_rec row{};
  // For a return of 7 over work rows of 5 and 4, the first gives 5, the second is cut to 2, and
  // the loop ends with total 7. If the rows run out first, the smaller total is returned.
  for (int mode = readmode::first; vemoround(total, decimals, 0) < vemoround(quantity, decimals, 0);
       mode = readmode::next) {
    const int read = ARead(work_handle, mode, key, 1, lockflag::none, &row, kRowLength);
    if (read < 0) {
      if (row_read(read, "work row of the return")) break;
      if (abort_flag) *abort_flag = 1;
      return 0.0;
    }
    double amount = automatic ? row.qty_free : row.qty_remaining;
    if (amount > quantity - total) amount = quantity - total;
    amount = vemoround(amount, decimals, 0);
    if (amount <= 0) continue;
    stque_rec record{};
    // The work row is a copy from collection time, so the record is read again, locked in
    // transaction mode, and the amount added to its present quantities.
    const int found = read_return_record(row.queue_key, transaction, &record);
    if (!row_read(found, "queue record of the return")) {
      if (abort_flag) *abort_flag = 1;
      return 0.0;
    }
    if (found >= 0) {
      // Raised just for a record that was found; if it has gone, the quantity stays open for the
      // next candidate.
      total = vemoround(total + amount, decimals, 0);
      record.qty_remaining = vemoround(record.qty_remaining + amount, decimals, 0);
      record.qty_free = vemoround(record.qty_free + amount, decimals, 0);
      if (!FileRewrite(kStqueFile, 2, &record)) return failed(*Geterrcode(), "queue record");
      if (OutboundInstalled()) {
        // A copy, so that the published row shows the quantity of this movement while the stored
        // record keeps its full remaining quantity.
        stque_rec published = record;
        published.qty_remaining = amount;
        PublishIfChanged(oupste_file, &published, nullptr, -1);
      }
      queue_xstruct extension{};
      stquea_rec attributes{};
      if (ReadAttributeRow(record.queue_key, &attributes, 0))
        std::memcpy(extension.pallet_number, attributes.pallet_number, sizeof extension.pallet_number);
      std::memcpy(extension.stock_held_flag, attributes.stock_held_flag, sizeof extension.stock_held_flag);
      const stque_rec shown = HistoryCosts(record, stock);
      WriteStockHistory(stock_key(stock->warehouse, stock->product).c_str(), date, return_reference, history_type,
                        narrative, amount, &shown, letter, stock, time_text, extension.pallet_number, nullptr);
      if (transaction) FileUnlock(kStqueFile, 2);
      // The stock row is updated once after the loop, with the inspection flag, lot and held flag
      // of the last record that took goods.
      last = record;
      last_extension = extension;
      any = true;
    }
    if (!ReduceMemoRows(memo_file, letter, &row, memo_reference ? memo_reference : return_reference, amount,
                        decimals))
      return failed(*Geterrcode(), "memo row");
    char work_key[121];
    std::snprintf(work_key, sizeof work_key, "%-28.28s", row.queue_key);
    stque_rec current{};
    // AErase names no row, so the exact read first makes this one current. A work row that is not
    // read is left alone and does not fail the return.
    if (ARead(work_handle, readmode::exact, work_key, 1, lockflag::lock, &current, kRowLength) >= 0 &&
        !row_changed(AErase(work_handle), "work row of the return"))
      return failed(*Geterrcode(), "work row of the return");
  }
  // One update for the sum of the batches; with no record raised the stock row stays untouched.
  if (any && total > 0 &&
      ReceiptStockUpdate(letter, stock_handle, stock, total, last.inspected[0] == 'Y', module,
                         last_extension.stock_held_flag[0] == 'y', &last, last.lot_no, abort_flag, stock_extension,
                         date) < 0)
    return failed(*Geterrcode(), "stock row");
  return total;
}

bool ReduceMemoRows(int memo_file, const char* letter, const stque_rec* work_row, const char* reference,
                    double quantity, int decimals) {
  // The first pass of an R receipt comes here with letter V, so it matches all 14 characters; just
  // the R pass itself spans the lines of the order.
  const int length = letter[0] == 'R' ? 10 : 14;
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", length, length, reference);
  const std::string wanted(key, static_cast<std::size_t>(length));
  double left = quantity;
  stmem_rec memo{};
  bool read = FileReadFrom(memo_file, kMemoInstance, 2, key, &memo);
  for (; read && left > 0 && std::memcmp(memo.reference, wanted.data(), static_cast<std::size_t>(length)) == 0;
       read = FileRead(memo_file, kMemoInstance, "N", 2, key, 0, &memo, 0)) {
    if (std::memcmp(memo.queue_key, work_row->queue_key, 28) != 0) continue;
    // Taking 5 from memo rows of 3 and 4 leaves them at 0 and 2. Rows already at 0 give nothing
    // and are passed over.
    const double taken = memo.quantity < left ? memo.quantity : left;
    if (taken <= 0) continue;
    memo.quantity = vemoround(memo.quantity - taken, decimals, 0);
    left = vemoround(left - taken, decimals, 0);
    if (!row_changed(file_status(FileRewrite(memo_file, kMemoInstance, &memo)), "memo row")) return false;
  }
  // Running out of memo rows with some quantity left is no failure; just a read error is.
  return read || row_read(file_status(0), "memo row");
}
