// A project's reservation of a whole stock item.
#include "src/stock/reservations/item_reservation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/reservations/reservation_summaries.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

namespace item_reservation_code = reservation_code;

// Expiry of the automatic reservation: on with "STEXPIRY" "YES", a record
// expiring within the warning days of today is passed over.
struct ExpiryRule {
  bool on = false;
  long today = 0;
  int warning_days = 0;
};
ExpiryRule expiry_rule;

// What the last automatic pass passed over, by reason.
struct Skipped {
  double held = 0, expiring = 0, uninspected = 0;
};
Skipped skipped;

void LoadExpiryRule() {
  expiry_rule = ExpiryRule{};
  expiry_rule.on = std::strcmp(SysKeyValue("STEXPIRY", "10"), "YES") == 0;
  if (!expiry_rule.on) return;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  expiry_rule.today = datchk(Getsysdate());
  expiry_rule.warning_days = SysKeyInt("STWARNDAYS", "10");
}

// 1 when the record's attribute row holds it, 0 when not (or there is no
// attribute table), -1 when the row could not be read: a record whose hold
// is unknown is not reserved.
int Held(int attributes, const char* queue_key) {
  if (attributes < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  stquea_rec row{};
  const int read = ARead(attributes, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
  if (read_failed(read)) return -1;
  return read >= 0 && row.stock_held_flag[0] == 'y' ? 1 : 0;
}

bool Expiring(const stque_rec& record) {
  if (!expiry_rule.on) return false;
  const long day = datchk(record.expiry_date);
  return day > 0 && day - expiry_rule.warning_days <= expiry_rule.today;
}

bool AskUseUninspected() {
  const ScopedApp app("st", "st_reserve_stock");
  allowkey(fkey::abandon, fkey::accept, 0);
  return poplist(fmsg("use_uninspected", 0), nullptr) == fkey::accept;
}

UninspectedAnswer* current_answer = nullptr;

// Whether the operator lets uninspected stock be reserved; never without
// one. Inside a transaction the answer given after an earlier try, else
// the question is left to the transaction's owner (see UninspectedAnswer).
bool UninspectedAccepted() {
  if (!StockOperatorPresent()) return false;
  if (!dbi_in_transaction()) return AskUseUninspected();
  UninspectedAnswer* answer = UninspectedAnswer::current();
  if (!answer) return false;
  if (answer->accepted()) return true;
  answer->note_question();
  return false;
}

}  // namespace

UninspectedAnswer::UninspectedAnswer() : outer_(current_answer) { current_answer = this; }

UninspectedAnswer::~UninspectedAnswer() { current_answer = outer_; }

UninspectedAnswer* UninspectedAnswer::current() { return current_answer; }

bool UninspectedAnswer::ask() {
  asked_for_ = false;
  accepted_ = AskUseUninspected();
  return accepted_;
}

bool ReadStockItem(const char* stock_key, stock_rec* stock) {
  *stock = stock_rec{};
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  if (FileRead(stock_file, 1, "D", 1, key, lockflag::none, stock, 0)) return true;
  *stock = stock_rec{};
  return false;
}

int ReserveProjectStock(const char* project_code, const char* stock_key, double quantity, double* reserved,
                        int mode) {
  // The settings are loaded again; whether an operator is there stays as
  // the caller set it.
  const int run_mode = stock_settings.stock_run_mode;
  char settings[15][32] = {};
  LoadStockSettings(-1, settings[0], settings[1], settings[2], settings[3], settings[4], settings[5], settings[6],
                    settings[7], settings[8], settings[9], settings[10], settings[11], settings[12], settings[13],
                    settings[14]);
  stock_settings.stock_run_mode = run_mode;
  *reserved = 0;
  const ScopedApp app("st", "st_reserve_stock");
  if (!project_code || blank_text(project_code, 20)) return item_reservation_code::bad_project;
  if (!stock_key || blank_text(stock_key, 22)) return item_reservation_code::bad_stock_item;
  if (quantity < 0) return item_reservation_code::invalid_qty;
  char key[23];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  stock_rec stock{};
  if (!ReadStockItem(key, &stock)) return item_reservation_code::stock_unread;
  if (stock.batch_flag[0] == 'N') return item_reservation_code::no_item_track;
  const std::string item = trimmed_right(key);
  if (quantity != 0) {
    int choice = mode == 0 ? fkey::f4 : mode == 1 ? fkey::f8 : 0;
    if (choice == 0) {
      if (!StockOperatorPresent()) return item_reservation_code::user_cancel;
      allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
      choice = poplist(fmsg("manual_auto", item.c_str(), 0), nullptr);
    }
    if (choice == fkey::abandon) return item_reservation_code::user_cancel;
    if (choice == fkey::f4) return ProjectStockBatchSummary(key, project_code, quantity, reserved, 'U');
    if (choice == fkey::f8) return AutoReserveStock(project_code, key, quantity, reserved);
    return item_reservation_code::bad_key;
  }
  if (mode != 1) {
    if (!StockOperatorPresent()) return item_reservation_code::user_cancel;
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("oktodeleteres", item.c_str(), 0), nullptr) != fkey::accept) return item_reservation_code::user_cancel;
  }
  return FreeProjectStock(project_code, key, reserved);
}

int ReservableStockCheck(const stock_rec* stock) {
  if (stock->batch_flag[0] == 'N') return item_reservation_code::no_item_track;
  if (stock->qty_in_stock == 0) return item_reservation_code::not_enough_free;
  return item_reservation_code::ok;
}

int AutoReservePass(const char* project_code, const char* stock_key, double quantity, double* reserved, int mode) {
  PathTable queue(buildpath("STFILESDD", "stque.m"), 0);
  if (queue.handle() < 0) return item_reservation_code::queue_busy;
  const PathTable attributes(buildpath("STFILESDD", "stquea.m"), 0);
  char stock[23];
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock);
  if (read_failed(ARead(queue.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0))) return item_reservation_code::queue_busy;
  stque_rec record{};
  while (*reserved < quantity) {
    const int read = ARead(queue.handle(), readmode::next, key, 1, lockflag::none, &record, sizeof record);
    if (read < 0) {
      if (read != dbstatus::end_of_file) return item_reservation_code::queue_busy;
      break;
    }
    if (std::strncmp(record.queue_key, stock, 22) != 0) break;
    if (record.qty_remaining <= 0 || record.qty_free <= 0) continue;
    bool pass_over = false;
    const int held = Held(attributes.handle(), record.queue_key);
    if (held < 0) return item_reservation_code::queue_busy;
    if (held > 0) skipped.held += record.qty_free, pass_over = true;
    if (Expiring(record)) skipped.expiring += record.qty_free, pass_over = true;
    if (record.inspected[0] == 'N' && mode == 1) skipped.uninspected += record.qty_free, pass_over = true;
    if (pass_over) continue;
    const double take = std::min(double{record.qty_free}, quantity - *reserved);
    char queue_key[29];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", record.queue_key);
    const int result = SetBatchReservation(-1, queue_key, project_code, take);
    if (result != item_reservation_code::ok) return result;
    *reserved += take;
  }
  return item_reservation_code::ok;
}

namespace {

// The project's rows of the item freed, inside the transaction of the free.
int FreeProjectRows(const char* project_code, const char* stock_key) {
  char stock[23], project[21];
  std::snprintf(stock, sizeof stock, "%-22.22s", stock_key);
  std::snprintf(project, sizeof project, "%-20.20s", project_code);
  // The project's rows of the item are noted first: freeing deletes them
  // from under the scan.
  std::vector<std::string> queue_keys;
  {
    PathTable reservations(buildpath("STFILESDD", stresrv_table), 0);
    if (reservations.handle() < 0) return item_reservation_code::reservation_busy;
    char key[121];
    std::snprintf(key, sizeof key, "%s", stock);
    int read = ARead(reservations.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0);
    if (read_failed(read)) return item_reservation_code::reservation_busy;
    stresrv_rec row{};
    while ((read = ARead(reservations.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
           std::strncmp(row.queue_key, stock, 22) == 0)
      if (std::strncmp(row.project_code, project, 20) == 0) queue_keys.emplace_back(row.queue_key, 28);
    if (read < 0 && read != dbstatus::end_of_file) return item_reservation_code::reservation_busy;
  }
  for (const std::string& queue_key : queue_keys) {
    const int freed = FreeBatchReservation(-1, queue_key.c_str(), project);
    if (freed != item_reservation_code::ok) return freed;
  }
  return item_reservation_code::ok;
}

// The codes of an automatic reservation whose changes stand: all of the
// quantity reserved, or as much as the stock allowed.
bool reservation_stands(int result) {
  return result == item_reservation_code::ok || result == item_reservation_code::not_enough_free ||
         result == item_reservation_code::not_enough_good || result == item_reservation_code::no_inspect;
}

// The changes of an automatic reservation, inside its transaction; *held is
// what the project held before them.
int AutoReserveChanges(const char* project_code, const char* stock_key, double quantity, double* reserved,
                       double* held_before) {
  LoadExpiryRule();
  int status = 0;
  const double held = StockProjectReserved(stock_key, project_code, &status);
  if (status != 0) return status;
  *held_before = held;
  if (held == quantity) {
    *reserved = quantity;
    return item_reservation_code::ok;
  }
  *reserved = 0;
  if (held != 0) {
    const int result = FreeProjectRows(project_code, stock_key);
    if (result != item_reservation_code::ok) return result;
  }
  skipped = Skipped{};
  int result = AutoReservePass(project_code, stock_key, quantity, reserved, 1);
  if (result != item_reservation_code::ok || *reserved >= quantity) return result;
  if (skipped.held + skipped.expiring + skipped.uninspected == 0) return item_reservation_code::not_enough_free;
  if (skipped.uninspected == 0) return item_reservation_code::not_enough_good;
  if (!UninspectedAccepted()) return item_reservation_code::not_enough_good;
  if (stock_settings.inspection != 'W') return item_reservation_code::no_inspect;
  skipped = Skipped{};
  result = AutoReservePass(project_code, stock_key, quantity, reserved, 2);
  if (result != item_reservation_code::ok || *reserved >= quantity) return result;
  return item_reservation_code::not_enough_free;
}

}  // namespace

// One automatic reservation is one document: its frees and takes commit
// together (inside the caller's transaction when one is open), or none of
// them stands. Where only uninspected stock was left, the operator is asked
// once the transaction is over, and on F9 the reservation is made again,
// taking it.
int AutoReserveStock(const char* project_code, const char* stock_key, double quantity, double* reserved) {
  std::optional<UninspectedAnswer> uninspected;
  if (!dbi_in_transaction()) uninspected.emplace();
  for (;;) {
    double held = 0;
    int result;
    {
      TransactionScope document;
      result = AutoReserveChanges(project_code, stock_key, quantity, reserved, &held);
      if (!reservation_stands(result))
        document.fail("the project's reservations of the item could not all be changed");
      else if (!document.commit())
        result = item_reservation_code::reservation_busy;
    }
    if (!reservation_stands(result)) {
      *reserved = held;
      return result;
    }
    if (uninspected && uninspected->asked_for() && uninspected->ask()) continue;
    return result;
  }
}

// One free is one document, as one automatic reservation is.
int FreeProjectStock(const char* project_code, const char* stock_key, double* reserved) {
  *reserved = 0;
  TransactionScope document;
  int result = FreeProjectRows(project_code, stock_key);
  if (result != item_reservation_code::ok)
    document.fail("the project's reservations of the item could not all be freed");
  else if (!document.commit())
    result = item_reservation_code::reservation_busy;
  return result;
}
