// Writing memo allocation rows.
#include "src/stock/queues/memo_allocations.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/serial_rows.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/stock_app.h"

namespace {

// Writes one memo row for a quantity taken from a cost-queue record, into the table chosen by the
// first two letters of the module code. WriteMemoAllocation opens that table, asks NextMemoCounter
// for a free counter, fills the row and passes it to WriteMemoRow, which takes a new counter when
// the key already exists. WriteSerialMemos follows the same path with quantity 1 for the serial
// numbers of an order line, deleting a number after its row is written. Table handles are shared
// through one map and stay open between calls. Counters run downwards, so a record's newest row
// sorts first.
constexpr int kLineKeyLength = 14;  // order number and line number

// The memo table of a module: file number, extension table, directory key.
struct memo_table {
  int file;
  int extension_file;
  const char* directory_key;
  const char* name;
};

// A null module counts as empty and falls through to stmem.m. Case is ignored, and letters after
// the second are not looked at.
memo_table table_of(const char* module) {
  if (strncasecmp(module ? module : "", "bm", 2) == 0) return {bmmem_file, 513, "BMFILESDD", bmmem_table};
  if (strncasecmp(module ? module : "", "op", 2) == 0) return {opmem_file, 516, "OPFILESDD", opmem_table};
  return {stmem_file, 517, stmem_directory_key, stmem_table};
}

// The open memo tables by module code, each held open for the run: a run
// that writes the memo rows of two modules for each order (the despatch of
// a stock line writes both) would otherwise close and open them in turn.
// A handle closed elsewhere leaves -1 in its entry (WatchHandleClose).
std::map<std::string, int>& memo_handles() {
  // A std::map keeps an entry's address when others are added. WatchHandleClose is given that
  // address, so a container that moves its elements would leave it dangling.
  static std::map<std::string, int> handles;
  return handles;
}

// Cuts or pads the text to N - 1 characters and ends it with a zero byte: a field of 5 given "AB"
// holds "AB", two blanks and the zero. Null gives blanks.
template <std::size_t N>
void memo_allocations_put_text(char (&field)[N], const char* value) {
  std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), value ? value : "");
}

// The counter is written as six digits with leading zeros, 42 as "000042", so that the text order
// of the keys is also their number order. NextMemoCounter depends on this.
void set_key(stmem_rec* row, const char* queue_key, long counter) {
  char key[sizeof row->queue_key + sizeof row->counter + 1];
  std::snprintf(key, sizeof key, "%-28.28s%06u", queue_key, static_cast<unsigned>(counter) % 1000000u);
  std::memcpy(row->queue_key, key, sizeof key);
}

std::string queue_key_text(const char* queue_key) {
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  return key;
}

}  // namespace

int OpenMemoTable(const char* module) {
  char code[3];
  std::snprintf(code, sizeof code, "%.2s", module ? module : "");
  // Lower case lets "OP" and "op" share one entry, and so one handle.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int& handle = memo_handles().try_emplace(code, -1).first->second;
  if (handle >= 0) return handle;
  const memo_table table = table_of(code);
  AOpen(buildpath(table.directory_key, table.name), nullptr, 2, &handle, 0, 0);
  // Any negative handle is stored as -1, so the next call for this module tries the open again.
  if (handle < 0) return handle = -1;
  WatchHandleClose(&handle, "OpenMemoTable");
  return handle;
}

long NextMemoCounter(int handle, const char* queue_key) {
  const std::string key_text = queue_key_text(queue_key);
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s", key_text.c_str());
  stmem_rec row{};
  // The key carries no counter, so this read only takes a position before the record's rows; the
  // next read then gives the row with the lowest counter.
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (!read_failed(status)) status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
  if (StockReadFailed(status)) return kMemoCounterFailed;
  if (status < 0 || std::memcmp(row.queue_key, key_text.data(), kQueueKeyLength) != 0) return 999999;
  // If the lowest row is 999998, the answer is 999997. A lowest of 000000 gives -1, used up, which
  // stays distinct from kMemoCounterFailed at -2.
  return std::strtol(std::string(row.counter, sizeof row.counter).c_str(), nullptr, 10) - 1;
}

int WriteMemoRow(int handle, int file, int extension_file, stmem_rec* row, void* extension, const char* queue_key) {
  for (;;) {
    FXSelect(file, extension_file);
    if (FileWritex(file, 0, handle, row, extension, 0, sizeof *row, 11)) return 0;
    // Only a duplicate key is tried again, with a counter read afresh from the table; any other
    // error leaves the loop and is reported below.
    if (*Geterrcode() != dbstatus::duplicate) break;
    const long counter = NextMemoCounter(handle, queue_key);
    if (counter == kMemoCounterFailed) return -1;
    if (counter < 0) {
      StockShow("no_more_queue", queue_key_text(queue_key).c_str());
      return 1;
    }
    set_key(row, queue_key, counter);
  }
  const std::string key = queue_key_text(queue_key);
  if (MasterOrDA0651()) aborterr(fmsg("memo_write_error", key.c_str(), 0));
  StockShow("memo_write_error", key.c_str());
  return -1;
}

int WriteMemoAllocation(const char* module, const stque_rec* queue, double quantity, const char* date,
                        const char* account, const char* reference, const char* batch_text, const char* memo_text,
                        const char* serial_no, const char* lot_no, const char*, const char* time_text) {
  StockAppScope scope;  // the stock messages
  if (quantity <= 0) {
    StockShow("bad_memo_qty");
    return -1;
  }
  const int handle = OpenMemoTable(module);
  if (handle < 0) {
    // A memo table that is not there keeps no memo rows; one held by another
    // user, or failed, is never taken for that: the document fails.
    row_read(*Geterrcode(), "memo table");
    return -1;
  }
  const long counter = NextMemoCounter(handle, queue->queue_key);
  if (counter == kMemoCounterFailed) return -1;
  // Used-up counters answer 0 and not -1, so WriteSerialMemos goes on instead of stopping here.
  if (counter < 0) {
    StockShow("no_more_queue", queue_key_text(queue->queue_key).c_str());
    return 0;
  }
  stmem_rec row{};
  set_key(&row, queue->queue_key, counter);
  memo_allocations_put_text(row.account, account);
  memo_allocations_put_text(row.reference, reference);
  memo_allocations_put_text(row.memo_text, memo_text);
  // Only a null takes the queue record's lot number; an empty text is kept and stored as blanks.
  // The serial number below works the same way.
  memo_allocations_put_text(row.lot_no, lot_no ? lot_no : queue->lot_no);
  std::snprintf(row.movement_date, sizeof row.movement_date, "%-8.8s", date ? date : "");
  std::snprintf(row.batch, sizeof row.batch, "%-8.8s", batch_text ? batch_text : "");
  memo_allocations_put_text(row.serial_no, serial_no ? serial_no : queue->serial_no);
  std::memcpy(row.blank_130, "   ", 3);
  row.quantity = quantity;
  std::memset(row.spaces_142, ' ', sizeof row.spaces_142 - 1);
  // Ten characters and a zero byte, matching the 11 that WriteMemoRow passes to FileWritex. It
  // stays all zero when the switch below is off.
  char extension[11] = {};
  if (UsingDA0526()) std::snprintf(extension, sizeof extension, "%.10s", time_text ? time_text : "");
  const memo_table table = table_of(module);
  const int written = WriteMemoRow(handle, table.file, table.extension_file, &row, extension, queue->queue_key);
  if (written != 0) return written < 0 ? -1 : 0;
  // Reached only when the row was really written, since results 1 and -1 have returned above; rows
  // of the other memo tables are not published.
  if (table.file == opmem_file && OutboundInstalled()) PublishIfChanged(ouppm_file, &row, nullptr, -1);
  return 0;
}

void WriteSerialMemos(const char* module, const stque_rec* queue, double quantity, const char* date,
                      const char* account, const char* line_key, const char* batch_text, const char* memo_text,
                      const char* lot_no, const char* second_reference, const char* time_text) {
  char line[kLineKeyLength + 1];
  std::snprintf(line, sizeof line, "%-14.14s", line_key ? line_key : "");
  char key[121];
  std::snprintf(key, sizeof key, "%s", line);
  opserial_rec serial{};
  // Positioned before the line's first row.
  if (!FileRead(opserial_file, 2, "D", 1, key, lockflag::none, &serial, 0) && StockReadFailed(*Geterrcode())) {
    row_changed(*Geterrcode(), "serial numbers of the line");
    return;
  }
  // A quantity of 3 runs with 3, 2 and 1 left, one number each; fewer numbers on the line end it
  // sooner without a message.
  for (double left = quantity; left > 0; left -= 1) {
    if (!FileRead(opserial_file, 2, "N", 1, key, lockflag::none, &serial, 0)) {
      if (StockReadFailed(*Geterrcode())) row_changed(*Geterrcode(), "serial numbers of the line");
      return;
    }
    // The reads run on into the next line's rows, so the padded line key is what ends the loop.
    if (std::strncmp(serial.key, line, kLineKeyLength) != 0) return;
    // A number whose memo row could not be written stays with the line.
    if (WriteMemoAllocation(module, queue, 1, date, account, line_key, batch_text, memo_text, serial.serial_no,
                            lot_no, second_reference, time_text) < 0)
      return;
    // The delete comes after the memo row, and a failed delete stops the loop before another
    // number is used.
    if (!row_changed(file_status(FileDelete(opserial_file, 2)), "serial number of the line")) return;
  }
}
