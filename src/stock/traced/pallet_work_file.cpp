// The pallet work table of a receipt and the records written from it.
#include "src/stock/traced/pallet_work_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// Keeps one temporary table of pallet lines and turns it into queue and history records, or into a
// pallet for each serial unit. PalletWorkFile owns the path and handle; the other two functions
// get the handle by asking for an open, which returns the one already open. PalletReceipt walks
// the whole table from its first line, while NextSerialPallet keeps its place between calls and so
// needs start set on the first call of a run. Neither closes nor removes the table.
std::string pallet_file_work_path;
int pallet_file_work_handle = -1;

// NextSerialPallet's place: the current line and the units it still serves.
pallet_line serial_line{};
double units_left = 0;
// Besides the first read, this holds the position from which the next read goes on, so it must
// stay untouched between calls.
char serial_key[121];

}  // namespace

int PalletWorkFile(int operation, int open_mode) {
  // A table already open keeps its handle, whatever open_mode is asked for this time.
  if (operation == pallet_file::open && pallet_file_work_handle < 0) {
    if (pallet_file_work_path.empty()) {
      char name[32], path[512];
      std::snprintf(name, sizeof name, "pal%05d.t", uniqueno());
      pallet_file_work_path = evalpath(path, system_directory("WORKDD").c_str(), name);
      if (dbi_create(pallet_file_work_path.c_str(), 0, static_cast<int>(sizeof(pallet_line)), 1, 0, 0, 20, 0, 0) < 0) {
        // With the path cleared, the next open tries to create the table again instead of opening
        // one that was never made.
        pallet_file_work_path.clear();
        return -1;
      }
    }
    pallet_file_work_handle = dbi_open(pallet_file_work_path.c_str(), open_mode, 0, 0);
    if (pallet_file_work_handle < 0) pallet_file_work_handle = -1;
  } else if (operation == pallet_file::close || operation == pallet_file::remove) {
    // A plain close keeps the path, so a later open finds the same lines; remove also drops the
    // table and forgets the path.
    if (pallet_file_work_handle >= 0) dbi_close(pallet_file_work_handle, 0);
    pallet_file_work_handle = -1;
    if (operation == pallet_file::remove && !pallet_file_work_path.empty()) {
      dbi_drop(pallet_file_work_path.c_str(), 0, 0);
      pallet_file_work_path.clear();
    }
  }
  return pallet_file_work_handle;
}

double PalletReceipt(const char* module, const char* letter, int queue_handle, const stock_rec* stock,
                     stque_rec* record, const char* date, const char* time_text, const char* reference,
                     const char* history_type, const char* narrative, int decimals, const char* project) {
  const int work = PalletWorkFile(pallet_file::open, 2);
  double total = 0;
  if (work < 0) return total;
  // Taken by reference, so the pallet number set in the loop lands in the shared handover and not
  // in a local copy.
  queue_xstruct& extension = ReceiptHandover().extension;
  char key[121] = {};
  pallet_line line{};
  int read = 0;
  for (int mode = readmode::first; (read = ARead(work, mode, key, 1, lockflag::none, &line, sizeof line)) >= 0;
       mode = readmode::next) {
    record->qty_remaining = record->qty_free = line.quantity;
    std::snprintf(extension.pallet_number, sizeof extension.pallet_number, "%.20s", line.pallet_number);
    // After a refusal the total covers only the lines written before it, and read still holds the
    // result of a successful read.
    if (!WriteQueueRecord(module, letter, queue_handle, stock, record, date, time_text, decimals, project)) break;
    // Added from the record after the write, not from the line, so a quantity changed by
    // WriteQueueRecord is counted as it then stands.
    total += record->qty_remaining;
    const stque_rec shown = HistoryCosts(*record, stock);
    WriteStockHistory(stock_key(stock->warehouse, stock->product).c_str(), date, reference, history_type, narrative, record->qty_remaining,
                      &shown, letter, stock, time_text, extension.pallet_number, project);
  }
  // Pallets the table could not give are not received: the receipt must not
  // stand as though they were the whole of it.
  row_read(read, "pallet work table");
  return vemoround(total, decimals, 0);
}

int NextSerialPallet(char* pallet_number, bool start) {
  const int work = PalletWorkFile(pallet_file::open, 2);
  if (work < 0) return 0;
  if (start) {
    std::memset(serial_key, 0, sizeof serial_key);
    units_left = 0;
  }
  // A line of quantity 3 is read once and serves three calls, units_left going 3, 2, 1, 0; the
  // fourth call reads the next line. Zeroing units_left on start forces a read here.
  if (units_left < 1) {
    const int mode = start ? readmode::first : readmode::next;
    if (ARead(work, mode, serial_key, 1, lockflag::none, &serial_line, sizeof serial_line) < 0) return 0;
    units_left = serial_line.quantity;
    if (units_left < 1) return 0;
  }
  std::snprintf(pallet_number, 21, "%.20s", serial_line.pallet_number);
  units_left -= 1;
  return -1;
}
