// The queue record of a receipt and the rows written with it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/audit/outbound_publish.h"
#include "src/common/general_text.h"
#include "src/audit/outbound_tables.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/queues/queue_sequence.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/queues/serial_numbers.h"
#include "src/stock/traced/serial_run_lock.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

receipt_handover handover{};

bool cost_queues() { return stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F'; }

bool traced(const stock_rec* stock) { return stock->batch_flag[0] != 'N'; }

// The receipts whose pallets are entered: works-order receipts, purchase
// receipts of modules other than stock, components returned from works orders.
bool pallet_receipt(char letter, const char* module) {
  return letter == 'F' || (letter == 'G' && !ModuleIs(module, "st")) || (letter == 'K' && ModuleIs(module, "bm"));
}

// The receipts that carry a project row: purchase receipts, works-order
// receipts and returns of project stock.
bool project_receipt(char letter, const char* module) {
  return (letter == 'G' && ModuleIs(module, "po")) || (letter == 'F' && ModuleIs(module, "bm")) ||
         (letter == 'J' && ModuleIs(module, "st"));
}

// A read that failed rather than found a row or none, told as the
// receipt's messages are; false for a row or none.
bool receipt_read_failed(int status) {
  if (!read_failed(status)) return false;
  const std::string why = dbi_error_text();
  ReceiptShow("rows_not_read", why.c_str());
  return true;
}

// The check and the write of a serial-numbered record are serialised: in
// transaction mode by the serial-number run lock "STSNLOCK" (a discrete
// transaction of its own), otherwise on the "STSNCHAR" row of sysdir.m, held
// through a handle of its own; a row another user holds is tried again after
// a short pause. held() is false when the lock could not be had (another
// process kept it past the wait, or the row could not be read); the lock of
// another process is then never released here.
class SerialLock {
 public:
  SerialLock() : run_lock_(MasterOrDA0651() != 0) {
    if (run_lock_) {
      held_ = SerialRunLock(1) != 0;
      return;
    }
    handle_ = FileHandle(SYSDIR_FILE_NUMBER, 3);
    if (handle_ < 0) return;
    LockWait wait("system key STSNCHAR");
    for (;;) {
      char key[sizeof(sysdir_rec::key_name)] = "STSNCHAR";
      sysdir_rec row{};
      const int status = ARead(handle_, readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
      if (status != dbstatus::locked) {
        held_ = !receipt_read_failed(status);
        return;
      }
      if (!run_attended()) {
        if (!wait.again()) return;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~SerialLock() {
    if (!held_) return;
    const int status = *Geterrcode();
    if (run_lock_) SerialRunLock(0);
    else dbi_unlock(handle_, 0);
    *Geterrcode() = status;
  }
  SerialLock(const SerialLock&) = delete;
  SerialLock& operator=(const SerialLock&) = delete;
  bool held() const { return held_; }

 private:
  bool run_lock_;
  bool held_ = false;
  int handle_ = -1;
};

// The attribute row of the new record, when pallets or status codes need one.
void write_attribute_row(const char* module, char letter, const stock_rec* stock, const stque_rec& record) {
  const bool pallets = ReceiptPalletsApply(stock);
  const bool status_codes = StatusCodesApply(stock);
  const queue_xstruct& extension = handover.extension;
  const bool transferred_pallet = (letter == 'T' || letter == 'N') && !blank_text(extension.pallet_number, 20);
  if (!(pallets && pallet_receipt(letter, module)) && !(pallets && transferred_pallet) && !status_codes) return;
  stquea_rec row{};
  std::memcpy(row.queue_key, record.queue_key, sizeof row.queue_key);
  if (pallets) {
    std::memcpy(row.lotno, record.lot_no, sizeof row.lotno);
    std::snprintf(row.pallet_number, sizeof row.pallet_number, "%.20s", extension.pallet_number);
  }
  if (status_codes) {
    std::snprintf(row.status_code, sizeof row.status_code, "%.10s", extension.status_code);
    std::snprintf(row.stock_held_flag, sizeof row.stock_held_flag, "%.1s", extension.stock_held_flag);
    const bool held = extension.stock_held_flag[0] == 'y' || extension.stock_held_flag[0] == 'Y';
    std::snprintf(row.held_reason_code, sizeof row.held_reason_code, "%.10s",
                  held ? extension.held_reason_code : "");
  }
  row_changed(AWrite(FileHandle(kStqueaFile, 2), &row, sizeof row, 0), "queue attribute row");
}

// The project row of the new record: the receiving project and the four
// expense heads of the movement.
void write_project_row(const char* module, char letter, const stque_rec& record) {
  if (!BMProjectPosting() || !cost_queues() || !project_receipt(letter, module)) return;
  stquepr_rec row{};
  std::memcpy(row.queue_key, record.queue_key, sizeof row.queue_key);
  std::memcpy(row.project, stock_settings.receiving_project, sizeof row.project);
  std::memcpy(row.material_head, stock_settings.material_head, sizeof row.material_head);
  std::memcpy(row.overhead_head, stock_settings.overhead_head, sizeof row.overhead_head);
  std::memcpy(row.labour_head, stock_settings.labour_head, sizeof row.labour_head);
  std::memcpy(row.outwork_head, stock_settings.outwork_head, sizeof row.outwork_head);
  row_changed(AWrite(FileHandle(kStqueprFile, 1), &row, sizeof row, 0), "queue project row");
}

// A receipt for a project whose reservations the user may make reserves
// the new record for it; a refusal inside the receipt's transaction is told
// once it is over where its owner keeps the messages.
void reserve_for_project(int queue, const stque_rec& record, const char* project) {
  if (!UsingDA0558() || !project || blank_text(project, 20) || !ProjectMayUseReservations(project)) return;
  char queue_key[kQueueKeyLength + 1];
  std::snprintf(queue_key, sizeof queue_key, "%.28s", record.queue_key);
  const int result = SetBatchReservation(queue, queue_key, project, record.qty_remaining);
  if (result != reservation_code::ok) ShowReservationMessageAfter(result);
}

}  // namespace

receipt_handover& ReceiptHandover() { return handover; }

void ReceiptShowList(const char* key, const std::vector<const char*>& texts) {
  if (!StockOperatorPresent()) {
    StockShowList(key, texts);
    return;
  }
  tell_after_transaction_list(key, std::vector<std::string>(texts.begin(), texts.end()), StockShowList);
}

bool ReceiptPalletsApply(const stock_rec* stock) {
  static const bool pallet_info = SysKeyYes("STPALINFO", "10") != 0;
  return UsingDA0405() && cost_queues() && pallet_info && traced(stock);
}

stque_rec HistoryCosts(const stque_rec& record, const stock_rec* stock) {
  stque_rec shown = record;
  if (stock_settings.cost_mode == 2) {
    shown.unit_cost = stock->average_cost;
    shown.unit_labour = stock->average_labour;
    shown.unit_overhead = stock->average_overhead;
    shown.unit_outwork = stock->average_subcontract;
  }
  return shown;
}

bool ReceiptTakesPallets(const stock_rec* stock, char letter, const char* module) {
  return ReceiptPalletsApply(stock) && pallet_receipt(letter, module);
}

bool StatusCodesApply(const stock_rec* stock) { return UsingDA0545() && cost_queues() && traced(stock); }

int WriteQueueRecord(const char* module, const char* letter, int queue_handle, const stock_rec* stock,
                     stque_rec* record, const char* date, const char* time_text, int decimals, const char* project) {
  const std::string key_text = StockKeyText(stock);
  const bool serial = stock->serial_flag[0] == 'S';
  if (serial) record->qty_remaining = record->qty_free = 1;
  if (vemoround(record->qty_remaining, decimals, 0) <= 0) {
    ReceiptShow("bad_queue_qty", key_text.c_str());
    return 0;
  }
  const int queue = queue_handle >= 0 ? queue_handle : FileHandle(kStqueFile, 2);
  if (queue < 0) return 0;
  const char l = letter[0];
  const bool transfer = l == 'T' || l == 'N';
  char stock_key[kStockKeyLength + 1];
  std::snprintf(stock_key, sizeof stock_key, "%-22.22s", reinterpret_cast<const char*>(stock));
  for (;;) {
    char seq[kQueueSeqLength + 1];
    const char* next = nullptr;
    *Geterrcode() = dbstatus::ok;
    if (transfer) {
      std::snprintf(seq, sizeof seq, "%-6.6s", handover.source_seq);
      next = NextFreeQueueSequence(queue, stock_key, seq);
    } else {
      next = NextQueueSequence(queue, stock_key, date, time_text);
    }
    if (!next) {
      if (!receipt_read_failed(*Geterrcode())) ReceiptShow("no_more_queue", key_text.c_str());
      return 0;
    }
    std::snprintf(record->queue_key, sizeof record->queue_key, "%-22.22s%-6.6s", stock_key, next);
    std::optional<SerialLock> serial_lock;
    if (serial && !transfer) {
      serial_lock.emplace();
      char serial_no[21];
      std::snprintf(serial_no, sizeof serial_no, "%.20s", record->serial_no);
      if (!serial_lock->held()) {
        serial_lock.reset();
        ReceiptShow("serial_lock_failed", key_text.c_str(), serial_no);
        return 0;
      }
      if (SerialNumberUsable(letter, queue, stock->product, record->serial_no) != 0) {
        serial_lock.reset();
        ReceiptShow("serial_number_used", key_text.c_str(), serial_no);
        return 0;
      }
    }
    record->qty_remaining = vemoround(record->qty_remaining, decimals, 0);
    record->qty_free = vemoround(record->qty_free, decimals, 0);
    FillQueueDateKeys(record, true);
    if (UsingDA0526()) std::snprintf(handover.extension.txntime, sizeof handover.extension.txntime, "%.10s",
                                     time_text ? time_text : "");
    FXSelect(kStqueFile, kStquetFile);
    if (UsingDA0515()) FXSelect(kStqueFile, kStqmmiFile);
    const bool written = FileWritex(kStqueFile, 0, queue, record, &handover.extension, 0, sizeof *record,
                                    sizeof handover.extension) != 0;
    const int status = *Geterrcode();
    if (written) {
      if (OutboundInstalled()) PublishIfChanged(oupste_file, record, nullptr, -1);
      write_attribute_row(module, l, stock, *record);
      write_project_row(module, l, *record);
      reserve_for_project(queue, *record, project);
      return -1;
    }
    serial_lock.reset();
    if (status != dbstatus::duplicate) aborterr(fmsg("queue_write_fail", key_text.c_str(), 0));
  }
}
