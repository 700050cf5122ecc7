// Automatic allocation of cost-queue records to a demand line.
#include "src/stock/queues/queue_allocation.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/choices/batch_allocation_screen.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_consistency.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/queues/stock_questions.h"

namespace {

// The expiry switch ('Y' with "STEXPIRY" "YES") and the warning days, read
// by every QueueAllocate and once by a direct AllocateBatches.
char expiry_switch = '\0';
int warning_days = 0;

void read_expiry_settings() {
  expiry_switch = std::strcmp(SysKeyValue("STEXPIRY", "10"), "YES") == 0 ? 'Y' : 'N';
  warning_days = SysKeyInt("STWARNDAYS", "10");
}

// One automatic allocation.
class Allocation {
 public:
  Allocation(const char* reference, stock_rec* stock, double quantity, char* project)
      : reference_(reference), stock_(stock), decimals_(StockQtyDecimals(stock)),
        wanted_(vemoround(quantity, decimals_, 0)), stock_key_(reinterpret_cast<const char*>(stock), kStockKeyLength),
        project_(project), taking_from_(project) {}

  // The handles and the tests that hold for the whole call; false when a
  // table it needs cannot be opened.
  bool open(int queue_handle, int alloc_handle, const char* required_date) {
    scan_ = AllocationQueueTable(queue_handle);
    rows_ = AllocationRowTable(alloc_handle);
    if (scan_ < 0 || rows_ < 0) return false;
    required_day_ = expiry_switch == 'Y' ? datchk(required_date ? required_date : "") : 0;
    by_expiry_ = expiry_switch == 'Y' && stock_->shelf_life != 0;
    take_from_ = by_expiry_ ? ExpiryQueueTable() : scan_;
    if (take_from_ < 0) return false;
    const char method = stock_settings.queue_method;
    held_test_ = UsingDA0545() && (method == 'L' || method == 'F') && stock_->batch_flag[0] != 'N';
    return !held_test_ || FileHandle(kStqueaFile, 1) >= 0;
  }

  double missing() const { return vemoround(wanted_ - allocated_, decimals_, 0); }
  bool ended() const { return gave_up_ || missing() <= 0; }

  // Bin by bin where bins say where the quantity comes from; false when the
  // operator abandoned the choice of bins. The choice on screen follows the
  // operator's F7 at "select_batorbins_all", itself asked at once: an
  // allocation never meets it inside a document that could wait for it.
  bool choose_bins() {
    if (!BinIssueActive()) return true;
    if (!BinSelect(0, 0, "", "", "", reference_, rows_, scan_, stock_, wanted_, decimals_, &bins_,
                   BinIssueFlags().choice, &bin_, &bin_quantity_))
      return false;
    by_bins_ = bin_quantity_ > 0;
    return true;
  }

  // One pass over the product's records: a reservation pass offers what the
  // project holds reserved on each, a free pass the free quantity. The first
  // cycle leaves uninspected records for later where inspection warns.
  void pass(bool reservations, bool first_cycle) {
    for (bool scan = true; scan;) {
      scan = false;
      char key[121];
      std::snprintf(key, sizeof key, "%s", stock_key_.c_str());
      const int key_no = by_expiry_ ? 3 : 1;
      int status = ARead(scan_, readmode::exact, key, key_no, lockflag::none, nullptr, 0);
      stque_rec candidate{};
      while (!ended() && !(by_bins_ && vemoround(bin_quantity_, decimals_, 0) <= 0) && !read_failed(status) &&
             (status = ARead(scan_, readmode::next, key, key_no, lockflag::none, &candidate, sizeof candidate)) >=
                 0 &&
             std::memcmp(candidate.queue_key, stock_key_.data(), kStockKeyLength) == 0) {
        if (by_bins_ && !BinIs(candidate.bin, bin_)) continue;
        if (!offers(candidate, reservations) || expired(candidate) || barred(candidate, first_cycle) ||
            held(candidate))
          continue;
        take(candidate, reservations);
      }
      // A queue that cannot be read ends the allocation with what it holds.
      if (StockReadFailed(status)) {
        gave_up_ = true;
        return;
      }
      // The next bin of the list starts the scan again; after the last one
      // later passes take from any bin.
      if (by_bins_ && !ended()) {
        if (BinNext(&bins_, &bin_, &bin_quantity_))
          scan = true;
        else
          by_bins_ = false;
      }
    }
  }

  // After the passes: the demand rows of the project whose reservations
  // were used are trimmed; while stock is short the operator may take over
  // another project's reservations ("ask_to_steal"), whose passes then
  // start again. Whether they do.
  bool take_over() {
    // Demand that cannot follow ends the allocation with what it holds.
    if (used_reservations_ && !CheckProjectReservation(taking_from_.c_str(), stock_)) gave_up_ = true;
    used_reservations_ = false;
    if (!UsingDA0558() || gave_up_ || missing() <= 0 || !StockOperatorPresent()) return false;
    char short_text[32];
    std::snprintf(short_text, sizeof short_text, "%10.2f", vemoround(allocated_, decimals_, 0) - vemoround(wanted_, decimals_, 0));
    // Inside a row of line entry that can be run again the question waits
    // with the row's transaction rolled back: the allocation ends here and
    // the row run again takes the answer (each take-over of the call its own).
    const std::string name = "ask_to_steal " + std::string(reference_) + " " + std::to_string(take_overs_++);
    std::string other;
    switch (AskToTakeOver(name, short_text, stock_, decimals_, &other)) {
      case take_over_answer::put_off:
        gave_up_ = true;
        return false;
      case take_over_answer::declined:
        return false;
      case take_over_answer::chosen:
        break;
    }
    if (blank_text(other.c_str(), 20)) return false;
    taking_from_ = other;
    stolen_ = true;
    return true;
  }

  // The movement costs of what was allocated; the quantity allocated.
  double finish() {
    dbi_unlock(take_from_, 0);
    stock_settings.move_value = vemoround(costs_[0], stock_settings.value_dec, 0);
    stock_settings.move_labour = vemoround(costs_[1], stock_settings.value_dec, 0);
    stock_settings.move_overhead = vemoround(costs_[2], stock_settings.value_dec, 0);
    stock_settings.move_outwork = vemoround(costs_[3], stock_settings.value_dec, 0);
    return allocated_;
  }

 private:
  double reserved_on(const char* queue_key) const {
    char queue[kQueueKeyLength + 1];
    std::snprintf(queue, sizeof queue, "%.28s", queue_key);
    int status = 0;
    return BatchProjectReserved(taking_from_.c_str(), queue, &status);
  }

  bool offers(const stque_rec& record, bool reservations) const {
    const double offered = reservations ? reserved_on(record.queue_key) : record.qty_free;
    return vemoround(offered, decimals_, 0) > 0;
  }

  // Past the required day, or within the warning days before it.
  bool expired(const stque_rec& record) const {
    if (expiry_switch != 'Y') return false;
    const long day = datchk(record.expiry_date);
    if (day <= 0) return false;
    if (day < required_day_) return true;
    return warning_days != 0 && required_day_ > day - warning_days;
  }

  bool barred(const stque_rec& record, bool first_cycle) const {
    return record.inspected[0] == 'N' &&
           ((stock_settings.inspection == 'W' && first_cycle) || stock_settings.inspection == 'F');
  }

  bool held(const stque_rec& record) const { return held_test_ && QueueHeldFlag(&record)[0] == 'y'; }

  // Takes what the record offers, under the record's lock and then the
  // allocation row's; nothing counts until the row is written.
  void take(const stque_rec& candidate, bool reservations) {
    char queue_key[kQueueKeyLength + 1];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", candidate.queue_key);
    stque_rec record{};
    LockWait wait(std::string("queue record ") + queue_key);
    for (;;) {
      const int status = ARead(take_from_, readmode::exact, queue_key, 1, lockflag::lock, &record, sizeof record);
      if (status >= 0) break;
      if (dbstatus::no_row(status)) {
        StockShow("queue_gone", queue_key);
        return;
      }
      // A queue table that failed ends the allocation with what it took.
      if (status != dbstatus::locked) {
        row_read(status, "queue record");
        gave_up_ = true;
        return;
      }
      if (!StockRowHeld(wait, "queue_locked", queue_key)) {
        gave_up_ = true;
        return;
      }
    }
    double reserved = 0, from_free = 0;
    if (reservations) {
      reserved = cut_to_missing(reserved_on(queue_key));
    } else {
      from_free = record.qty_free;
      if (by_bins_ && vemoround(from_free, decimals_, 0) > vemoround(bin_quantity_, decimals_, 0))
        from_free = bin_quantity_;
      from_free = cut_to_missing(from_free);
    }
    if (from_free <= 0 && reserved <= 0) {
      dbi_unlock(take_from_, 0);
      return;
    }
    if (!add_to_row(queue_key, record, from_free, reserved)) {
      dbi_unlock(take_from_, 0);
      return;
    }
    record.qty_free = vemoround(record.qty_free - from_free, 10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    // A record that cannot be rewritten ends the allocation: the open
    // transaction is marked failed, so its row goes too.
    if (!row_changed(ARewrite(take_from_, &record, sizeof record, 1), "queue record")) {
      dbi_unlock(take_from_, 0);
      gave_up_ = true;
      return;
    }
    dbi_unlock(take_from_, 0);
    const double units[4] = {record.unit_cost, record.unit_labour, record.unit_overhead, record.unit_outwork};
    for (int i = 0; i < 4; ++i) costs_[i] += vemoround(from_free * units[i], stock_settings.value_dec, 0);
    allocated_ += from_free + reserved;
    if (by_bins_) bin_quantity_ = vemoround(bin_quantity_ - from_free, decimals_, 0);
  }

  // A row the allocation could not write ends it: the reservation it used
  // is already consumed, and the open transaction is marked failed.
  bool give_up() {
    gave_up_ = true;
    return false;
  }

  double cut_to_missing(double quantity) const {
    return vemoround(vemoround(quantity, decimals_, 0) > missing() ? missing() : quantity, decimals_, 0);
  }

  // The reference's row of the queue record gains the quantity: read with
  // its lock, the reserved part consumed from the project's reservation,
  // then written or rewritten. False when nothing was written.
  bool add_to_row(const char* queue_key, const stque_rec& record, double from_free, double reserved) {
    char key[121];
    std::snprintf(key, sizeof key, "%-28.28s%-15.15s", queue_key, reference_);
    stalloc_rec row{};
    LockWait wait(std::string("allocation row ") + key);
    int status;
    while ((status = ARead(rows_, readmode::exact, key, 1, lockflag::lock, &row, sizeof row)) == dbstatus::locked)
      if (!StockRowHeld(wait, "allocation_locked", key)) return false;
    // An allocation table that failed ends the allocation with what it took.
    if (status < 0 && status != dbstatus::missing) {
      row_read(status, "allocation row");
      return give_up();
    }
    if (reserved > 0 && !ConsumeReservation(taking_from_.c_str(), project_, &record, reserved, decimals_, stolen_)) {
      dbi_unlock(rows_, 0);
      return false;
    }
    if (reserved > 0) used_reservations_ = true;
    if (status == dbstatus::missing) {
      stalloc_rec fresh{};
      std::memcpy(fresh.queue_key, key, 43);
      fresh.qty_allocated = vemoround(from_free + reserved, 10, 0);
      return row_changed(AWrite(rows_, &fresh, sizeof fresh, 0), "allocation row") || give_up();
    }
    row.qty_allocated = vemoround(row.qty_allocated + from_free + reserved, 10, 0);
    const bool written = row_changed(ARewrite(rows_, &row, sizeof row, 1), "allocation row");
    dbi_unlock(rows_, 0);
    return written || give_up();
  }

  const char* reference_;
  stock_rec* stock_;
  int decimals_;
  double wanted_;
  std::string stock_key_;
  char* project_;
  std::string taking_from_;  // whose reservations are used: the call's project, or one taken over
  bool stolen_ = false, used_reservations_ = false;
  int take_overs_ = 0;
  int scan_ = -1, rows_ = -1, take_from_ = -1;
  long required_day_ = 0;
  bool by_expiry_ = false, held_test_ = false, gave_up_ = false;
  double allocated_ = 0, costs_[4] = {0, 0, 0, 0};
  BinList bins_;
  std::string bin_;
  double bin_quantity_ = 0;
  bool by_bins_ = false;
};

}  // namespace

namespace {

// The screens of an allocation (or, for a negative quantity, of giving
// back), run again for the rest while the operator asks for more.
double ChooseOnScreen(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                      double quantity, const char* required_date, const char* text_b, const char* project) {
  const int decimals = StockQtyDecimals(stock);
  const bool giving_back = quantity < 0;
  const double wanted = vemoround(giving_back ? -quantity : quantity, decimals, 0);
  double done = 0;
  for (;;) {
    const double rest = vemoround(wanted - done, decimals, 0);
    done += giving_back ? SelectBatchesToDeallocate(reference, module, stock, text_a, rest, required_date, text_b,
                                                    decimals)
                        : SelectBatchesToAllocate(reference, module, stock, text_a, rest, required_date, text_b, 0,
                                                  -1, project);
    if (*Getgotkey() != fkey::accept || vemoround(done, decimals, 0) >= wanted) break;
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("select_more", StockKeyText(stock).c_str(), 0), nullptr) != fkey::accept) break;
  }
  return vemoround(done, decimals, 0);
}

}  // namespace

bool AllocationExpiryOn() {
  if (expiry_switch == '\0') read_expiry_settings();
  return expiry_switch == 'Y';
}

int AllocationWarningDays() {
  if (expiry_switch == '\0') read_expiry_settings();
  return warning_days;
}

double AllocateBatches(const char* reference, const char*, stock_rec* stock, const char*, double quantity,
                       const char* required_date, const char*, int queue_handle, int alloc_handle, char* project) {
  StockAppScope scope;
  if (expiry_switch == '\0') read_expiry_settings();
  if (quantity <= 0) {
    StockShow("auto_return_called");
    return 0;
  }
  char no_project[1] = "";
  Allocation allocation(reference, stock, quantity, project ? project : no_project);
  if (!allocation.open(queue_handle, alloc_handle, required_date)) return 0;
  if (!allocation.choose_bins()) return 0;
  // Reservations first when the operator agrees.
  bool use_reservations = false;
  if (UsingDA0558() && project && !blank_text(project, 20) && ProjectMayUseReservations(project) &&
      StockOperatorPresent()) {
    const auto ask = [] {
      StockAppScope scope;
      allowkey(fkey::abandon, fkey::accept, 0);
      const int key = poplist(fmsg("use_res_first", 0), nullptr);
      allowkey(0);
      return key;
    };
    // Put off as the take-over is, before anything is taken.
    bool put_off = false;
    const int answer = StockQuestionAsked(std::string("use_res_first ") + reference, ask, &put_off);
    if (put_off) return 0;
    use_reservations = answer == fkey::accept;
  }
  // Reservation and free passes in turn in that mode, else two free passes;
  // again from the start on another project's reservations taken over.
  do {
    bool reservations = use_reservations;
    bool first_cycle = true;
    while (!allocation.ended()) {
      allocation.pass(reservations, first_cycle);
      if (reservations) {
        reservations = false;
        continue;
      }
      if (!first_cycle) break;
      first_cycle = false;
      reservations = use_reservations;
    }
    use_reservations = true;
  } while (allocation.take_over());
  return allocation.finish();
}

double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project) {
  StockAppScope scope;
  allocation_call& call = LastAllocationCall();
  std::snprintf(call.module, sizeof call.module, "%.2s", module ? module : "");
  std::snprintf(call.line_key, sizeof call.line_key, "%.14s", line_key ? line_key : "");
  read_expiry_settings();
  if (quantity == 0) {
    StockShow("allocate_zero");
    return 0;
  }
  char reference[16];
  std::snprintf(reference, sizeof reference, "%c%-14.14s", type[0], line_key ? line_key : "");
  int answer = fkey::f4;
  const MovementBinChoice bin_choice;
  if (stock_settings.batch_info == 'Y' && stock->batch_flag[0] != 'N' && StockOperatorPresent()) {
    allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
    answer = poplist(fmsg("select_batches_alloc", StockKeyText(stock).c_str(), 0), fmsg("f8_choose", 0), nullptr);
    // With bins the operator may choose the bins (F7) rather than batches.
    if (answer == fkey::f8 && quantity > 0 && BinIssueActive()) {
      allowkey(fkey::f6, fkey::f7, 0);
      if (poplist(fmsg("select_batorbins_all", 0), nullptr) == fkey::f7) {
        answer = fkey::f4;
        BinIssueFlags().choice = true;
      } else {
        BinIssueFlags().off = true;
      }
    }
    allowkey(0);
  }
  char project_code[22];
  std::snprintf(project_code, sizeof project_code, "%s", project ? project : "");
  double done = 0;
  if (answer == fkey::f4) {
    done = quantity > 0 ? AllocateBatches(reference, module, stock, text_a, quantity, required_date, text_b, -1, -1,
                                          project_code)
                        : DeallocateBatches(reference, module, stock, text_a, -quantity, required_date, text_b,
                                            -1, -1);
  } else if (answer == fkey::f8) {
    done = ChooseOnScreen(reference, module, stock, text_a, quantity, required_date, text_b, project_code);
  }
  fkeys(0);
  // A plan's work tables are not the stock's queue: the plan applied is.
  if (!AllocationTablesPlanned()) CheckQueueConsistency(stock->warehouse, "A");
  return done;
}
