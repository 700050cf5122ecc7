// The batch selection screens of allocation and deallocation: browse,
// choice, amendment, confirmation and commit, shared by both, and what
// each screen shows and writes.
#include "src/stock/choices/batch_allocation_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/choices/batch_columns.h"
#include "src/stock/choices/batch_index.h"
#include "src/stock/choices/batch_search.h"
#include "src/stock/choices/chosen_batches.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

// Lets the operator pick batches by hand, to allocate them to an order line, to remove them in a
// receipt or to give allocated stock back. ChoiceScreen::run drives the steps, while the
// allocation and deallocation screens supply the browse, the locked reading of the tagged rows,
// the limit per entry and the writing. The choice travels in chosen_ from take through amendment
// to commit, which reads every row with a quantity again before changing it and adds up what was
// written. The public functions open the form, run the screen and close it, and on F4 pass the
// quantity to the automatic routine, except for receipts.
constexpr double kNoMaximum = 1e18;

// The screen flow both screens share: browse, choose, amend, confirm,
// commit. run() answers the key that ended the screen: 9 committed, 4 the
// rest automatically, 1 abandoned, 0 ended without anything.
class ChoiceScreen {
 public:
  // The asked quantity is rounded once here, so the later comparisons with the choice work at the
  // decimals of the screen.
  ChoiceScreen(const char* form, const stock_rec* stock, double asked, int decimals)
      : form_(form), stock_(stock), decimals_(decimals), asked_(vemoround(asked, decimals, 0)) {}
  virtual ~ChoiceScreen() = default;

  int run();
  double committed() const { return committed_; }

 protected:
  // Browses the rows; the key that ended it (the tagged keys in brselkey).
  virtual int browse() = 0;
  // Reads the tagged rows with their locks into chosen_ and shows them.
  virtual void take(const std::vector<std::string>& keys) = 0;
  // The most the entry may be amended to; -1 when its row cannot be read.
  virtual double bound(const ChosenBatch& entry) = 0;
  // Writes the entries of chosen_ and adds the written quantities to committed_; an entry that
  // cannot be written is passed over and the others still go ahead.
  virtual void commit() = 0;
  // Gives up the locks of take, bound and commit. run calls it before each browse and again after
  // the commit.
  virtual void unlock() = 0;
  // The name of the message that asks for the final confirmation.
  virtual const char* confirmation() const = 0;
  // F2 in the browse: the key to browse from again (empty: stay).
  virtual std::string search() { bell(); return ""; }
  // F4 in the browse: the next order (false: F4 ends the browse as a key).
  virtual bool next_order() { return false; }

  const char* form_;
  const stock_rec* stock_;
  int decimals_;
  double asked_;
  // Kept in the order of the form's rows: entry 0 is row 1 of the "batch" rows.
  std::vector<ChosenBatch> chosen_;
  double committed_ = 0;
  // Where the next browse starts. It is set by a search and cleared after one browse, so it serves
  // a single pass.
  std::string start_;

 private:
  int ask_again();
  int amend_and_confirm();
};

// "select_batches_alloc" again: 1 abandon, 4 automatic, 8 browse again.
int ChoiceScreen::ask_again() {
  allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
  return poplist(fmsg("select_batches_alloc", StockKeyText(stock_).c_str(), 0), fmsg("f8_choose", 0), nullptr);
}

// The amendment and confirmation of the choice: 9 commit, or the key that
// ends the screen (1, 4, 0), or 8 to browse again.
int ChoiceScreen::amend_and_confirm() {
  // Totals the choice afresh on each call, so it takes in quantities amended since the last one.
  const auto too_much = [&] { return ShowBatchTotals(form_, chosen_, decimals_) > asked_; };
  allowkey(fkey::abandon, fkey::accept, 0);
  bool amend = poplist(fmsg("amend_qtys_alloc", 0), nullptr) == fkey::accept;
  // Declining the amendment is accepted only when the choice fits: with 10 asked and batches of 6
  // and 7 chosen, 13 is too much and the amendment opens anyway.
  if (!amend && too_much()) {
    fpopmsg("too_much", 0);
    amend = true;
  }
  for (;;) {
    if (amend) {
      // No overall maximum is passed on; the total is checked afterwards by too_much, while bound
      // limits the single entries.
      const int key = AmendSelectedQuantities(form_, chosen_, kNoMaximum, decimals_,
                                            [&](const ChosenBatch& e) { return bound(e); });
      // Leaving the amendment does not go on to the confirmation. If the operator then picks F8,
      // run empties chosen_ and the amended quantities are lost.
      if (key != fkey::accept) return ask_again();
      if (too_much()) {
        fpopmsg("too_much", 0);
        // amend is still true, so the amendment opens again until the total fits or the operator
        // leaves it.
        continue;
      }
    }
    allowkey(fkey::abandon, fkey::f4, fkey::accept, 0);
    const int answer = poplist(fmsg(confirmation(), 0), nullptr);
    if (answer == fkey::accept || answer == fkey::f4) return answer;
    if (answer == fkey::abandon) return ask_again();
    return 0;
  }
}

// One pass of the loop is one browse with what follows from it; a new order, a search or F8 starts
// another pass from the beginning.
int ChoiceScreen::run() {
  for (;;) {
    // Rows locked for an earlier choice must be released and the choice emptied first, or a second
    // pass would add to the old entries and keep other users out.
    unlock();
    chosen_.clear();
    clearsub(form_, "batch");
    putfield(form_, "total_quantity", "", "total_value", "", 0);
    const int key = browse();
    // Must come after the browse, which uses it, and before a search, which may fill it again.
    start_.clear();
    // Where next_order answers true, F4 changes the order and stays in the loop; otherwise it
    // falls through to the test below and ends the screen as the automatic choice.
    if (key == fkey::f4 && next_order()) continue;
    if (key == fkey::lookup) {
      start_ = search();
      continue;
    }
    if (key == fkey::abandon) {
      const int answer = ask_again();
      if (answer == fkey::f8) continue;
      return answer;
    }
    if (key != fkey::accept) return key == fkey::f4 ? fkey::f4 : 0;
    std::vector<std::string> keys;
    // brselkey is asked by rising index until it answers null.
    for (int i = 0; const char* tagged = brselkey(i); ++i) keys.push_back(tagged);
    take(keys);
    // take leaves out rows it cannot read, so the choice may be empty even though rows were
    // tagged.
    if (chosen_.empty()) {
      fpopmsg("nothing_selected", 0);
      return 0;
    }
    // A single batch larger than needed is cut to what was asked, so the operator need not amend
    // it: 10 in the batch and 4 asked gives 4. The reserved part is set to the same figure. With
    // several batches it is not clear which to cut, and the amendment deals with it.
    if (chosen_.size() == 1 && asked_ < chosen_[0].quantity) {
      ChosenBatch& only = chosen_[0];
      only.quantity = asked_;
      if (only.reserved > 0) only.reserved = asked_;
      putarray(form_, "quantity", 1, fmt_double(asked_, 20, decimals_), 0);
    }
    const int answer = amend_and_confirm();
    if (answer == fkey::f8) continue;
    if (answer != fkey::accept) return answer;
    commit();
    unlock();
    // This key says that the commit ran, not that anything was written; committed() holds the
    // quantity.
    return fkey::accept;
  }
}

void show_header(const char* form, const char* reference, const stock_rec* stock, double quantity, int decimals) {
  char required[32];
  std::snprintf(required, sizeof required, "%-20.*f", decimals, quantity);
  const std::string ref = fit_text(reference, 15);
  putfield(form, "warehouse", fit_text(stock->warehouse, 2).c_str(), "product",
           fit_text(stock->product, 20).c_str(), "description", fit_text(stock->description, 30).c_str(),
           "long_description", fit_text(stock->long_description, 40).c_str(), "required_quantity", required,
           "order_type", fmsg(ref[0] == 'W' ? "works_order" : "sales_order", 0), "order_number",
           ref.substr(1, 10).c_str(), "order_line", ref.substr(11, 4).c_str(), 0);
}

// Reads a row of the commit with its lock, waiting while another user holds
// it; a row that has gone is reported. False when it cannot be used.
bool read_for_commit(int handle, const std::string& key, void* row, int length, const char* held_message,
                     const char* gone_message) {
  const int status = StockReadLocked(handle, key.c_str(), row, length, held_message);
  if (status >= 0) return true;
  // A row still locked is given up here without the "gone" message, since it does exist.
  if (status != dbstatus::locked) StockShow(gone_message, key.c_str());
  return false;
}

// The project whose reservations the screen may take from: reservations in
// use and the project not blank.
bool reservations_in_use(const char* project) { return UsingDA0558() && project && !blank_text(project, 20); }

// What the allocation filter and the reservation column read.
struct AllocationFilter {
  std::string project;  // may use its reservations
  int decimals = 2;
  // Set when "DA0545" is on and status codes apply to the item; held records are then hidden.
  bool held_test = false;
} allocation_filter;

// An empty project answers 0 without a read, which is how callers switch reservations off.
double reserved_for(const std::string& project, const char* queue_key) {
  if (project.empty()) return 0;
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  int status = 0;
  return BatchProjectReserved(project.c_str(), key, &status);
}

// The browse passes a filter just the row, so AllocationScreen::browse puts the project, decimals
// and held test into allocation_filter before the rows are listed.
int allocation_browse_filter(char* row) {
  const stque_rec& record = *reinterpret_cast<const stque_rec*>(row);
  const int d = allocation_filter.decimals;
  // Rounding first keeps out remainders too small to show: with 2 decimals, 0.004 left counts as
  // nothing.
  const bool stock = vemoround(record.qty_remaining, d, 0) > 0 && vemoround(record.qty_free, d, 0) > 0;
  // A record without free stock is still offered when the project holds a reservation on it, since
  // that part can be allocated.
  if (!stock && vemoround(reserved_for(allocation_filter.project, record.queue_key), d, 0) <= 0) return 0;
  if (stock_settings.inspection == 'F' && record.inspected[0] == 'N') return 0;
  return allocation_filter.held_test && QueueHeldFlag(&record)[0] == 'y' ? 0 : 1;
}

// For receipts, where the rows of the work table are offered without a stock test.
int no_filter(char*) { return 1; }

class AllocationScreen : public ChoiceScreen {
 public:
  AllocationScreen(const char* reference, const stock_rec* stock, double asked, const char* required_date,
                   bool receipt, int work_handle, const char* project)
      : ChoiceScreen("allocate_batches", stock, asked, StockQtyDecimals(stock)), reference_(reference),
        receipt_(receipt), project_(reservations_in_use(project) ? project : "") {
    // A receipt works on the table handed in and has no allocation rows, so rows_ stays -1 and is
    // neither needed by opened() nor unlocked.
    queue_ = receipt ? work_handle : AllocationQueueTable(-1);
    rows_ = receipt ? -1 : AllocationRowTable(-1);
    required_day_ = AllocationExpiryOn() ? datchk(required_date ? required_date : "") : 0;
  }
  bool opened() const { return queue_ >= 0 && (receipt_ || rows_ >= 0); }
  // Must be called before run, or the first browse uses the default order 'L' in place of the one
  // FirstBatchIndex gives.
  void start() { index_ = FirstBatchIndex(); }
  // Whether the commit took stock from the project's reservations.
  bool used_reservations() const { return used_reservations_; }

 private:
  int browse() override;
  void take(const std::vector<std::string>& keys) override;
  double bound(const ChosenBatch& entry) override;
  void commit() override;
  void unlock() override {
    dbi_unlock(queue_, 0);
    if (rows_ >= 0) dbi_unlock(rows_, 0);
  }
  const char* confirmation() const override { return receipt_ ? "confirm" : "confirm_allocation"; }
  std::string search() override {
    // Searching by code works in order 'L' alone; in the others the base class rings the bell and
    // the browse is repeated.
    if (index_ != 'L') return ChoiceScreen::search();
    // The filter still holds the values of the browse just ended, so the search goes by the same
    // rules as the list.
    return SearchBatchCode(queue_, stock_, nullptr, receipt_ ? no_filter : allocation_browse_filter, true);
  }
  // True in all cases, so F4 in this browse does not end the screen; the automatic allocation is
  // reached from the later questions.
  bool next_order() override {
    index_ = NextBatchIndex(index_);
    return true;
  }
  // Asks again on each call whether the project may use its reservations, and counts them as 0
  // when it may not.
  double reserved_on(const stque_rec& record) const {
    return ProjectMayUseReservations(project_.c_str()) ? reserved_for(project_, record.queue_key) : 0;
  }
  bool add_to_allocation(const ChosenBatch& entry, const stque_rec& record, bool reserved);

  std::string reference_;
  bool receipt_;
  // Empty when reservations are not in use or the project is blank; the other methods test for
  // that.
  std::string project_;
  int queue_ = -1, rows_ = -1;
  long required_day_ = 0;
  char index_ = 'L';
  bool used_reservations_ = false;
};

// Loads the item's records into memory in the order of index_ and browses that copy. The rows are
// not locked here, so take reads the tagged ones again.
int AllocationScreen::browse() {
  MemoryRows rows(kBatchBrowseKeyLength, sizeof(stque_rec));
  // A failed load counts as abandoned, so run asks the operator how to go on and does not show a
  // partial list.
  if (StockReadFailed(LoadBatchRows(&rows, queue_, stock_->warehouse, index_))) return fkey::abandon;
  // The columns are set on this buffer and browse_rows is given the same one; the two must stay
  // the same object.
  static stque_rec row;
  BatchColumnChoice choice;
  choice.letter = index_;
  choice.stock = stock_;
  choice.decimals = decimals_;
  choice.project = project_.c_str();
  const int columns = SetAllocationBatchColumns(choice, &row);
  // The project is blanked when it may not use its reservations, so the filter then goes by free
  // stock alone.
  allocation_filter = {project_.empty() || !ProjectMayUseReservations(project_.c_str()) ? "" : project_, decimals_,
                       UsingDA0545() && StatusCodesApply(stock_)};
  BrSelrec(receipt_ ? no_filter : allocation_browse_filter, 0);
  BrSelect(0, ChosenBatchLimit(form_), 0, 0);
  brfunc(fkey::f4, brhold);
  brfunc(fkey::lookup, brhold);
  brmsg(1, fmsg(index_ == 'L' ? "new_index_search" : "new_index", 0));
  char key[kBatchBrowseKeyLength + 1];
  std::snprintf(key, sizeof key, "%s", start_.c_str());
  browse_rows(columns, rows, key, kBatchBrowseKeyLength, reinterpret_cast<char*>(&row), sizeof row);
  return *Getfnkey();
}

void AllocationScreen::take(const std::vector<std::string>& keys) {
  const bool pallets = ReceiptPalletsApply(stock_);
  for (const std::string& browse_key : keys) {
    // The key in the list depends on the order shown, so the record's own key has to be taken out
    // of it before the read.
    const std::string key = QueueKeyOfBrowseKey(browse_key.c_str());
    stque_rec record{};
    if (!ReadChosenRecord(queue_, key, &record)) continue;
    // The entry starts with the free quantity and nothing reserved; TakeReservedPart may then
    // change it to draw on the reservation. A receipt passes 0 there.
    ChosenBatch entry{key, record.qty_free, 0, record.unit_cost};
    TakeReservedPart(&entry, record, receipt_ ? 0 : reserved_on(record), key, decimals_);
    entry.quantity = vemoround(entry.quantity, decimals_, 0);
    chosen_.push_back(entry);
    // The row number is the size after adding, so skipped records leave no gap between form and
    // chosen_.
    ShowSelectedBatch(form_, static_cast<int>(chosen_.size()), record, entry.quantity, decimals_, pallets,
                      required_day_, AllocationExpiryOn() ? AllocationWarningDays() : 0);
  }
}

// The record's current free quantity, or the project's reservation on it
// for an entry taken from the reservation: never more than the record
// holds now.
double AllocationScreen::bound(const ChosenBatch& entry) {
  stque_rec record{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", entry.key.c_str());
  // Read again with a lock, as the quantity may have changed since take.
  if (ARead(queue_, readmode::exact, key, 1, lockflag::lock, &record, sizeof record) < 0) return -1;
  // One or the other, not the sum: an entry is drawn either from the reservation or from free
  // stock.
  return entry.reserved > 0 ? reserved_on(record) : record.qty_free;
}

// The reference's allocation row of the record gains the entry's quantity;
// a part taken from the project's reservation is consumed first, under the
// row's lock, so that no quantity is both allocated and reserved. False
// when it could not (told, and the open transaction failed).
bool AllocationScreen::add_to_allocation(const ChosenBatch& entry, const stque_rec& record, bool reserved) {
  char key[121];
  // The row key is the 28 character record key followed by the 15 character reference, 43 in all,
  // so a reference has one row per record.
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", entry.key.c_str(), reference_.c_str());
  stalloc_rec row{};
  const int status = StockReadLocked(rows_, key, &row, sizeof row, "allocation_locked");
  // A missing row is the normal case of a first allocation. With any other failure the reservation
  // must stay untouched, because no allocation would follow.
  if (status >= 0 || status == dbstatus::missing) {
    if (reserved && !ConsumeReservation(project_.c_str(), "", &record, entry.reserved, decimals_, false)) {
      dbi_unlock(rows_, 0);
      return false;
    }
  }
  if (status == dbstatus::missing) {
    stalloc_rec fresh{};
    // The 43 bytes run on past queue_key, so this one copy sets the record key and the reference
    // behind it.
    std::memcpy(fresh.queue_key, key, 43);
    // Stored at 10 decimals, not those of the screen: it removes floating-point residue without
    // losing real digits.
    fresh.qty_allocated = vemoround(entry.quantity, 10, 0);
    return row_changed(AWrite(rows_, &fresh, sizeof fresh, 0), "allocation row");
  }
  if (status < 0) {
    StockReadFailed(status);
    return false;
  }
  // A further allocation adds to the row: 3 already there and 2 chosen give 5.
  row.qty_allocated = vemoround(row.qty_allocated + entry.quantity, 10, 0);
  const bool changed = row_changed(ARewrite(rows_, &row, sizeof row, 1), "allocation row");
  dbi_unlock(rows_, 0);
  return changed;
}

// For each entry the queue record is locked first, then the allocation row is written, then the
// record's free quantity comes down. An entry that fails on the way is left out of committed_.
void AllocationScreen::commit() {
  for (const ChosenBatch& entry : chosen_) {
    // An entry amended to zero is left alone and its row is not read.
    if (entry.quantity == 0) continue;
    stque_rec record{};
    if (!read_for_commit(queue_, entry.key, &record, sizeof record, "queue_locked", "queue_gone")) continue;
    const bool reserved = !receipt_ && !project_.empty() && vemoround(entry.reserved, decimals_, 0) > 0;
    // When the allocation row could not be written, the record is released with its free quantity
    // unchanged.
    if (!receipt_ && !add_to_allocation(entry, record, reserved)) {
      dbi_unlock(queue_, 0);
      continue;
    }
    // A reserved part was already consumed in add_to_allocation, so the free quantity is not
    // reduced a second time and the record is just released.
    if (reserved) {
      used_reservations_ = true;
      dbi_unlock(queue_, 0);
    } else {
      record.qty_free = vemoround(record.qty_free - entry.quantity, 10, 0);
      // In a receipt the work record carries the chosen quantity as its remaining one: 10 free and
      // 4 chosen leave 6 free and 4 remaining.
      if (receipt_) record.qty_remaining = entry.quantity;
      record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
      if (!row_changed(ARewrite(queue_, &record, sizeof record, 1), "queue record")) continue;
    }
    committed_ += entry.quantity;
  }
  committed_ = vemoround(committed_, decimals_, 0);
}

#pragma pack(push, 1)
// A row of the deallocation browse: the allocation row and its record.
struct AllocatedRow {
  // Both records lie in one packed block, so a browse row can be stored and copied as plain bytes
  // while the columns point into either part.
  stalloc_rec allocation;
  stque_rec record;
};
#pragma pack(pop)

class DeallocationScreen : public ChoiceScreen {
 public:
  // The reference is fitted to 15 characters so that it compares equal with alloc_ref fitted the
  // same way.
  DeallocationScreen(const char* reference, const stock_rec* stock, double asked, int decimals)
      : ChoiceScreen("deallocate_batches", stock, asked, decimals), reference_(fit_text(reference, 15)),
        queue_(AllocationQueueTable(-1)), rows_(AllocationRowTable(-1)) {}
  bool opened() const { return queue_ >= 0 && rows_ >= 0; }

 private:
  int browse() override;
  void take(const std::vector<std::string>& keys) override;
  double bound(const ChosenBatch& entry) override;
  void commit() override;
  void unlock() override {
    dbi_unlock(queue_, 0);
    dbi_unlock(rows_, 0);
  }
  const char* confirmation() const override { return "confirm_deallocation"; }

  std::string reference_;
  int queue_, rows_;
};

// Walks the item's allocation rows, keeps those of this reference and joins each with its queue
// record in memory for the browse.
int DeallocationScreen::browse() {
  constexpr int kRowKeyLength = kQueueKeyLength + 15;
  MemoryRows rows(kRowKeyLength, sizeof(AllocatedRow));
  char key[121];
  // Reads on from the warehouse into the product behind it; the 22 characters are the item's part
  // of the row key.
  std::snprintf(key, sizeof key, "%.22s", stock_->warehouse);
  AllocatedRow shown{};
  // Only sets the position for the reads that follow. That no row has exactly this short key is
  // expected, so just a real read failure stops the walk.
  int status = ARead(rows_, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  while (!read_failed(status) &&
         (status = ARead(rows_, readmode::next, key, 1, lockflag::none, &shown.allocation,
                         sizeof shown.allocation)) >= 0 &&
         std::memcmp(shown.allocation.queue_key, stock_->warehouse, kStockKeyLength) == 0) {
    // Rows of other references to the same item lie between; the loop condition reads the next
    // one.
    if (fit_text(shown.allocation.alloc_ref, 15) != reference_) continue;
    // Cleared each time, so a record that is gone does not show the values of the row before it.
    shown.record = stque_rec{};
    char queue_key[121];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", shown.allocation.queue_key);
    // A record gone since is shown blank; one that cannot be read ends the list.
    if (read_failed(status = ARead(queue_, readmode::exact, queue_key, 1, lockflag::none, &shown.record,
                                   sizeof shown.record)))
      break;
    // Stored under the full 43 character key, which take later uses for the allocation row and
    // cuts for the record.
    rows.add(std::string(shown.allocation.queue_key, kRowKeyLength),
             std::string(reinterpret_cast<const char*>(&shown), sizeof shown));
  }
  // Running out of rows also leaves a negative status, so this tests for a failed read and not for
  // the sign.
  if (StockReadFailed(status)) return fkey::abandon;
  static AllocatedRow row;
  const bool serial = stock_->serial_flag[0] == 'S';
  int n = 0;
  // The three helpers count n up themselves, so the columns stay numbered without a gap whether or
  // not the serial number is shown.
  const auto text = [&](const char* heading, int width, char* value) {
    BrFormat(++n, fmsg(heading, 0), 'S', width, 0, value, 0);
  };
  const auto date = [&](const char* heading, char* value) { BrFormat(++n, fmsg(heading, 0), 'D', 9, 0, value, 0); };
  const auto number = [&](const char* heading, double* value, int decimals) {
    BrFormat(++n, fmsg(heading, 0), 'N', 8, decimals, value, 0);
  };
  text("queue", 22, row.allocation.queue_key);
  if (serial) text("serial_number", 21, row.record.serial_no);
  text("batch", 11, row.record.batch);
  text("lotno", 11, row.record.lot_no);
  text("bin", 11, row.record.bin);
  number("quantity", &row.allocation.qty_allocated, decimals_);
  number("cost", &row.record.unit_cost, stock_settings.value_dec);
  date("date_received", row.record.date_received);
  date("expiry_date", row.record.expiry_date);
  text("source", 11, row.record.source);
  text("allocation", 15, row.allocation.alloc_ref);
  text("conformity", 21, row.record.certificate);
  text("inspected", 1, row.record.inspected);
  date("inspection_date", row.record.inspection_date);
  text("inspector", 5, row.record.inspector);
  BrSelect(0, ChosenBatchLimit(form_), 0, 0);
  brmsg(1, fmsg("dealloc_keys", 0));
  char start[kRowKeyLength + 1] = "";
  browse_rows(n, rows, start, kRowKeyLength, reinterpret_cast<char*>(&row), sizeof row);
  return *Getfnkey();
}

// Locks and reads each tagged allocation row, then its record. An entry needs both: without the
// record there would be nowhere to return the quantity.
void DeallocationScreen::take(const std::vector<std::string>& keys) {
  const bool pallets = ReceiptPalletsApply(stock_);
  for (const std::string& key : keys) {
    stalloc_rec allocation{};
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
    const int status = ARead(rows_, readmode::exact, read_key, 1, lockflag::lock, &allocation, sizeof allocation);
    if (status < 0) {
      StockShow(status == dbstatus::locked ? "alloc_locked" : "alloc_gone", key.c_str());
      continue;
    }
    stque_rec record{};
    if (!ReadChosenRecord(queue_, key.substr(0, kQueueKeyLength), &record)) continue;
    const double quantity = vemoround(allocation.qty_allocated, decimals_, 0);
    // The entry keeps the full allocation key, unlike in the allocation screen, where it is the
    // record key. The reserved part is 0, as reservations play no role here.
    chosen_.push_back({key, quantity, 0, record.unit_cost});
    const int n = static_cast<int>(chosen_.size());
    ShowSelectedBatch(form_, n, record, quantity, decimals_, pallets, 0, 0);
    putarray(form_, "allocation", n, fit_text(allocation.alloc_ref, 15).c_str(), 0);
  }
}

// No more can be given back than the reference has allocated on this record now.
double DeallocationScreen::bound(const ChosenBatch& entry) {
  stalloc_rec allocation{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", entry.key.c_str());
  if (ARead(rows_, readmode::exact, key, 1, lockflag::lock, &allocation, sizeof allocation) < 0) return -1;
  return allocation.qty_allocated;
}

// Takes the quantity off the allocation row first and then returns it to the record, so stock is
// not made free while the reference still holds it.
void DeallocationScreen::commit() {
  for (const ChosenBatch& entry : chosen_) {
    if (entry.quantity == 0) continue;
    stalloc_rec allocation{};
    if (!read_for_commit(rows_, entry.key, &allocation, sizeof allocation, "alloc_locked", "alloc_gone")) continue;
    // Compared at the screen's decimals before the subtraction: with 5.0000000001 allocated and
    // 5.00 chosen the row is erased, and no tiny remainder is left as an allocation.
    const bool whole = entry.quantity >= vemoround(allocation.qty_allocated, decimals_, 0);
    allocation.qty_allocated = vemoround(allocation.qty_allocated - entry.quantity, 10, 0);
    if (!row_changed(whole ? AErase(rows_) : ARewrite(rows_, &allocation, sizeof allocation, 1), "allocation row")) {
      dbi_unlock(rows_, 0);
      continue;
    }
    // Counted as soon as the allocation row is changed, because the reference has given the
    // quantity up whether or not the record can take it back.
    committed_ += entry.quantity;
    // The record the quantity goes back to may have gone meanwhile.
    stque_rec record{};
    if (read_for_commit(queue_, entry.key.substr(0, kQueueKeyLength), &record, sizeof record, "queue_locked",
                        "queue_gone")) {
      // The free quantity is held to what remains: 8 free and 5 returned would be 13, but with 12
      // remaining it becomes 12.
      record.qty_free = vemoround(std::min(record.qty_free + entry.quantity, double{record.qty_remaining}), 10, 0);
      record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
      row_changed(ARewrite(queue_, &record, sizeof record, 1), "queue record");
    }
    dbi_unlock(rows_, 0);
  }
  committed_ = vemoround(committed_, decimals_, 0);
}

// Ends a screen: the form closed, the ending key kept for the caller.
void close_screen(const char* form, int key) {
  closform(form);
  *Getgotkey() = key;
}

}  // namespace

// Runs the screen and answers the quantity committed, or on F4 what the automatic allocation
// answers. The project's reservation is checked after the screen has closed, and only when the
// commit used it.
double SelectBatchesToAllocate(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                               double quantity, const char* required_date, const char* text_b, int receipt_flag,
                               int handle, const char* project) {
  StockAppScope scope;
  AllocationScreen screen(reference, stock, quantity, required_date, receipt_flag != 0, handle, project);
  // Tested before the form is opened, so a table that is not available leaves no form behind.
  if (!screen.opened()) return 0;
  const char* form = "allocate_batches";
  openform(form);
  show_header(form, reference, stock, quantity, StockQtyDecimals(stock));
  putfield(form, "select_msg", fmsg(receipt_flag ? "select_msg_remove" : "select_msg_allocate", 0), 0);
  screen.start();
  const int key = screen.run();
  close_screen(form, key);
  // The project's demand comes down to what it still holds reserved; when
  // it cannot, nothing more is allocated automatically.
  const bool demand_followed = !screen.used_reservations() || CheckProjectReservation(project, stock);
  if (key == fkey::accept || !demand_followed) return screen.committed();
  // Other endings give 0. A receipt stops here on F4 too, as it has no automatic allocation.
  if (key != fkey::f4 || receipt_flag) return 0;
  // A null project becomes an empty one in this local copy, which is what gets passed on.
  char project_code[22];
  std::snprintf(project_code, sizeof project_code, "%s", project ? project : "");
  return AllocateBatches(reference, module, stock, text_a, quantity, required_date, text_b, -1, -1, project_code);
}

// The counterpart of SelectBatchesToAllocate without project or receipt. The caller gives the
// decimals, which set the rounding of the screen and the test for a whole allocation.
double SelectBatchesToDeallocate(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                                 double quantity, const char* required_date, const char* text_b, int decimals) {
  StockAppScope scope;
  DeallocationScreen screen(reference, stock, quantity, decimals);
  if (!screen.opened()) return 0;
  const char* form = "deallocate_batches";
  openform(form);
  show_header(form, reference, stock, quantity, decimals);
  const int key = screen.run();
  close_screen(form, key);
  if (key == fkey::accept) return screen.committed();
  if (key != fkey::f4) return 0;
  return DeallocateBatches(reference, module, stock, text_a, quantity, required_date, text_b, -1, -1);
}

double SelectBatchesForReceipt(int work_handle, const char* reference, const char* module, stock_rec* stock,
                               const char* text_a, double quantity, const char* required_date, const char* text_b) {
  StockAppScope scope;
  // The same screen with the receipt flag set and the caller's work table as the queue. The empty
  // project keeps reservations out of it.
  return SelectBatchesToAllocate(reference, module, stock, text_a, quantity, required_date, text_b, 1, work_handle,
                                 "");
}

// The destination needs at least 21 bytes. Without an attribute row for the record the pallet
// number is written as blank text.
void QueuePalletNo(char* destination, const stque_rec* record) {
  stquea_rec row{};
  const bool found = ReadAttributeRow(record->queue_key, &row, 1) == 1;
  std::snprintf(destination, 21, "%s", fit_text(found ? row.pallet_number : "", 20).c_str());
}
