// The batch selection screen of an issue: browse, choice, confirmation and
// the issue of the chosen records, round after round.
#include "src/stock/choices/batch_issue_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/choices/batch_columns.h"
#include "src/stock/choices/batch_index.h"
#include "src/stock/choices/batch_search.h"
#include "src/stock/choices/chosen_batches.h"
#include "src/stock/queues/issues/issue_plan.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

constexpr const char* kForm = "batch_select";

// What a plan's rounds took of a record so far, by the parts the issue
// takes them from: the line's allocation, the project's reservation and
// the free quantity.
struct PlannedTake {
  double allocated = 0, reserved = 0, free = 0;
};
using PlannedTakes = std::map<std::string, PlannedTake>;

// What the filters of the screen test besides the record.
struct FilterState {
  std::string project;  // with projects: the issue's project, else empty
  std::string batch;    // a return's batch
  int decimals = 2;
  LotPalletFilter lot_pallet;
  const PlannedTakes* planned = nullptr;  // a plan: what its rounds took
} filter;

bool above_zero(double value) { return vemoround(value, filter.decimals, 0) > 0; }

std::string record_key(const char* queue_key) { return std::string(queue_key, strnlen(queue_key, kQueueKeyLength)); }

PlannedTake planned_on(const stque_rec& record) {
  if (!filter.planned) return {};
  const auto found = filter.planned->find(record_key(record.queue_key));
  return found == filter.planned->end() ? PlannedTake{} : found->second;
}

// The record as the plan leaves it: what its rounds took is out of the
// quantity remaining, the free part of it out of the free quantity.
void as_planned(stque_rec* record) {
  const PlannedTake taken = planned_on(*record);
  record->qty_remaining -= taken.allocated + taken.reserved + taken.free;
  record->qty_free -= taken.free;
}

double project_reserved(const stque_rec& record) {
  if (filter.project.empty()) return 0;
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", record.queue_key);
  int status = 0;
  return std::max(0.0, BatchProjectReserved(filter.project.c_str(), key, &status) - planned_on(record).reserved);
}

double line_allocated(const stque_rec& record) {
  return std::max(0.0, LineAllocatedOnRecord(&record) - planned_on(record).allocated);
}

}  // namespace

int IssueBrowseFilter(char* row) {
  const stque_rec& record = *reinterpret_cast<const stque_rec*>(row);
  if (!above_zero(record.qty_remaining)) return 0;
  if (stock_settings.inspection == 'F' && record.inspected[0] == 'N') return 0;
  if (!above_zero(record.qty_free) && !above_zero(line_allocated(record)) &&
      !above_zero(project_reserved(record)))
    return 0;
  if (UsingDA0545() && QueueHeldFlag(&record)[0] == 'y') return 0;
  return filter.lot_pallet.passes(record) ? 1 : 0;
}

int TransferBrowseFilter(char* row) {
  const stque_rec& record = *reinterpret_cast<const stque_rec*>(row);
  const double reserved =
      !filter.project.empty() && ProjectMayUseReservations(filter.project.c_str()) ? project_reserved(record) : 0;
  return above_zero(record.qty_free) || above_zero(reserved) ? 1 : 0;
}

int ReturnBrowseFilter(char* row) {
  if (!TransferBrowseFilter(row)) return 0;
  const stque_rec& record = *reinterpret_cast<const stque_rec*>(row);
  return blank_text(filter.batch.c_str(), 10) || fit_text(record.batch, 10) == fit_text(filter.batch.c_str(), 10);
}

namespace {

BrowseFilter filter_of(char letter) {
  if (letter == 'B') return ReturnBrowseFilter;
  if (std::strchr("XTNK", letter)) return TransferBrowseFilter;
  return IssueBrowseFilter;
}

// One screen of one issue. With a plan it issues nothing: each round's
// choice joins the plan, records are read without locks, and later rounds
// see what the earlier ones took.
class IssueScreen {
 public:
  IssueScreen(ChosenBatchesIssue& issue, char letter, const stock_rec* stock, double asked, const char* date,
              int reservations, IssuePlan* plan)
      : issue_(issue), letter_(letter), stock_(stock), decimals_(StockQtyDecimals(stock)),
        asked_(vemoround(asked, decimals_, 0)), movement_day_(datchk(date)), reservations_(reservations),
        serial_(stock->serial_flag[0] == 'S'), plan_(plan) {}

  // The rounds until the quantity is issued or the operator stops: the key
  // that ended them (1 abandon, 4 the rest automatically, 9 done).
  int run();

 private:
  double issued() const { return plan_ ? planned_ : issue_.issued(); }
  double still() const { return std::max(0.0, vemoround(asked_ - issued(), decimals_, 0)); }
  bool aborted() const { return !plan_ && issue_.aborted(); }
  void plan_chosen();
  int browse_records(stque_rec* row);
  bool after_leaving();
  void choose(const std::vector<std::string>& keys);
  int confirm();
  void issue_chosen();
  double bound(const ChosenBatch& entry);

  ChosenBatchesIssue& issue_;
  char letter_;
  const stock_rec* stock_;
  int decimals_;
  double asked_;
  long movement_day_;
  int reservations_;
  bool serial_;
  char index_ = 'L';
  std::string start_;
  std::vector<ChosenBatch> chosen_;
  int limit_ = 1;
  IssuePlan* plan_;
  PlannedTakes taken_;
  double planned_ = 0;
};

// Browses the product's records in the current order; the key that ended
// the browse, with the row under the cursor in row.
int IssueScreen::browse_records(stque_rec* row) {
  MemoryRows rows(kBatchBrowseKeyLength, sizeof(stque_rec));
  const std::function<void(stque_rec*)> view = plan_ ? as_planned : std::function<void(stque_rec*)>();
  if (StockReadFailed(LoadBatchRows(&rows, issue_.queue_handle(), stock_->warehouse, index_, view)))
    return fkey::abandon;
  BatchColumnChoice choice;
  choice.letter = index_;
  choice.stock = stock_;
  choice.decimals = decimals_;
  choice.allocated = !CurrentIssue().alloc_reference.empty();
  choice.project = filter.project.c_str();
  choice.held = std::strchr("TNX", letter_) != nullptr;
  const int columns = SetIssueBatchColumns(choice, row);
  BrSelrec(filter_of(letter_), 0);
  BrSelect(0, limit_, 0, 0);
  brfunc(fkey::f4, brhold);
  brfunc(fkey::lookup, brhold);
  brmsg(1, fmsg(index_ == 'L' ? "new_index_search" : "new_index", 0));
  char key[kBatchBrowseKeyLength + 1];
  std::snprintf(key, sizeof key, "%s", start_.c_str());
  browse_rows(columns, rows, key, kBatchBrowseKeyLength, reinterpret_cast<char*>(row), sizeof *row);
  return *Getfnkey();
}

// "select_batches" after the browse was left: true to browse again, false
// with the key that ends the screen in the function key.
bool IssueScreen::after_leaving() {
  for (;;) {
    allowkey(fkey::abandon, fkey::f4, fkey::f8, 0);
    const int answer = poplist(fmsg("select_batches", StockKeyText(stock_).c_str(), 0), fmsg("f8_choose", 0), nullptr);
    if (answer == fkey::f8) return true;
    if (answer == fkey::f4 || letter_ != 'R') {
      *Getfnkey() = answer;
      return false;
    }
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("abandon_reverse", 0), nullptr) == fkey::accept) {
      *Getgotkey() = *Getfnkey() = fkey::abandon;
      if (plan_) plan_->abandon_reverse = true;
      return false;
    }
  }
}

// Reads the chosen records with their locks and shows them.
void IssueScreen::choose(const std::vector<std::string>& keys) {
  const int handle = issue_.queue_handle();
  const bool pallets = ReceiptPalletsApply(stock_);
  const long limit_day = CurrentIssue().expiry ? movement_day_ : 0;
  for (const std::string& key : keys) {
    stque_rec record{};
    if (!ReadChosenRecord(handle, key, &record, !plan_)) continue;
    as_planned(&record);
    ChosenBatch entry{key, line_allocated(record), 0, record.unit_cost};
    if (entry.quantity == 0) {
      entry.quantity = record.qty_free;
      TakeReservedPart(&entry, record, project_reserved(record), key, decimals_);
    }
    entry.quantity = vemoround(entry.quantity, decimals_, 0);
    chosen_.push_back(entry);
    ShowSelectedBatch(kForm, static_cast<int>(chosen_.size()), record, entry.quantity, decimals_, pallets,
                      limit_day, 0);
  }
}

// The most the entry's record may give: the line's allocation on it and
// its reserved (with a reserved part) or free quantity, read with its lock
// (a plan: without, less what its rounds took).
double IssueScreen::bound(const ChosenBatch& entry) {
  stque_rec record{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", entry.key.c_str());
  if (dbi_read(issue_.queue_handle(), readmode::exact, key, 1, plan_ ? lockflag::none : lockflag::lock, &record,
               sizeof record) < 0)
    return -1;
  as_planned(&record);
  return line_allocated(record) + (entry.reserved > 0 ? project_reserved(record) : record.qty_free);
}

// The confirmation of a choice: 9 issue it, 1 browse again.
int IssueScreen::confirm() {
  const auto amend = [&] {
    const auto limit = [&](const ChosenBatch& e) { return bound(e); };
    const int key = AmendSelectedQuantities(kForm, chosen_, still(), decimals_, limit);
    if (key == fkey::accept) ShowBatchTotals(kForm, chosen_, decimals_);
    return key;
  };
  for (;;) {
    const double total = ShowBatchTotals(kForm, chosen_, decimals_);
    const double after = vemoround(issued() + total, decimals_, 0);
    if (after > asked_) {
      allowkey(fkey::abandon, fkey::accept, 0);
      if (poplist(fmsg("reduce_qtys", 0), nullptr) != fkey::accept) return fkey::abandon;
      return amend();
    }
    if (serial_) {
      allowkey(fkey::abandon, fkey::accept, 0);
      return poplist(fmsg("ser_confirm", 0), nullptr) == fkey::accept ? fkey::accept : fkey::abandon;
    }
    if (after < asked_) {
      allowkey(fkey::abandon, fkey::f8, fkey::accept, 0);
      const int answer = poplist(fmsg("amend_qtys", 0), nullptr);
      if (answer == fkey::f8) return amend();
      return answer;
    }
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("confirm", 0), nullptr) == fkey::accept) return fkey::accept;
    return amend();
  }
}

// The round's choice joins the plan, split as the issue would take it: the
// line's allocation on the record first, then the entry's reserved part,
// then the free quantity.
void IssueScreen::plan_chosen() {
  for (const ChosenBatch& entry : chosen_) {
    const double quantity = vemoround(entry.quantity, decimals_, 0);
    if (quantity <= 0) continue;
    stque_rec record{};
    char key[121];
    std::snprintf(key, sizeof key, "%s", entry.key.c_str());
    const double allocated =
        dbi_read(issue_.queue_handle(), readmode::exact, key, 1, lockflag::none, &record, sizeof record) >= 0
            ? line_allocated(record)
            : 0;
    PlannedBatch batch{entry.key};
    batch.allocated = vemoround(std::min(allocated, quantity), decimals_, 0);
    batch.reserved = vemoround(std::min(entry.reserved, quantity - batch.allocated), decimals_, 0);
    batch.free = vemoround(quantity - batch.allocated - batch.reserved, decimals_, 0);
    PlannedTake& taken = taken_[record_key(entry.key.c_str())];
    taken.allocated += batch.allocated;
    taken.reserved += batch.reserved;
    taken.free += batch.free;
    plan_->batches.push_back(batch);
    planned_ = vemoround(planned_ + quantity, decimals_, 0);
  }
}

void IssueScreen::issue_chosen() {
  if (plan_) {
    plan_chosen();
    return;
  }
  for (const ChosenBatch& entry : chosen_) {
    if (vemoround(entry.quantity, decimals_, 0) <= 0) continue;
    issue_.take(entry.key, entry.quantity, entry.reserved, reservations_);
    if (issue_.aborted()) return;
  }
}

int IssueScreen::run() {
  limit_ = ChosenBatchLimit(kForm);
  index_ = FirstBatchIndex();
  filter.lot_pallet = {};
  if (plan_) filter.planned = &taken_;
  stque_rec row{};
  for (;;) {
    dbi_unlock(issue_.queue_handle(), 0);
    char required[32];
    std::snprintf(required, sizeof required, "%-20.*f", decimals_, still());
    putfield(kForm, "required_quantity", required, 0);
    chosen_.clear();
    clearsub(kForm, "batch");
    const int key = browse_records(&row);
    start_.clear();
    if (key == fkey::f4) {
      index_ = NextBatchIndex(index_);
      continue;
    }
    if (key == fkey::lookup) {
      if (index_ == 'L') start_ = SearchBatches(issue_.queue_handle(), stock_, &row, filter_of(letter_), &filter.lot_pallet);
      else bell();
      continue;
    }
    if (key == fkey::abandon) {
      if (after_leaving()) continue;
      return *Getfnkey();
    }
    if (key != fkey::accept) return fkey::f4;
    std::vector<std::string> keys;
    for (int i = 0; const char* tagged = brselkey(i); ++i) keys.push_back(QueueKeyOfBrowseKey(tagged));
    choose(keys);
    if (chosen_.empty()) {
      putfield(kForm, "total_quantity", "", "total_value", "", 0);
      fpopmsg("nothing_selected", 0);
      continue;
    }
    if (chosen_.size() == 1 && chosen_[0].quantity > still()) {
      ChosenBatch& only = chosen_[0];
      only.quantity = still();
      if (only.reserved > 0) only.reserved = only.quantity;
      putarray(kForm, "quantity", 1, fmt_double(only.quantity, 20, decimals_), 0);
    }
    if (confirm() != fkey::accept) continue;
    issue_chosen();
    filter.lot_pallet = {};
    if (aborted()) return fkey::abandon;
    if (still() <= 0) return fkey::accept;
  }
}

// The project's reservation table, where projects are in use (-1 where
// they are not); false when it cannot be opened.
bool open_reservations(const char* project, int* handle) {
  *handle = -1;
  if (!UsingDA0558() || !project || blank_text(project, 20)) return true;
  AOpen(buildpath("STFILESDD", stresrv_table), nullptr, 2, handle, 0, 0);
  if (*handle >= 0) return true;
  StockShow("strs_no_res_file");
  return false;
}

void close_reservations(int handle) {
  if (handle < 0) return;
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}

void set_filter(const char* project, int reservations, const stock_rec* stock) {
  filter = {};
  filter.project = reservations >= 0 ? project : "";
  filter.batch = CurrentIssue().batch;
  filter.decimals = StockQtyDecimals(stock);
}

// The form shown for the stock row and the screen run on it: the key that
// ended it.
int run_screen(ChosenBatchesIssue& issue, IssuePlan* plan, const char* letter, const stock_rec* stock,
               double quantity, const char* date, int reservations) {
  openform(kForm);
  putfield(kForm, "warehouse", fit_text(stock->warehouse, 2).c_str(), "product",
           fit_text(stock->product, 20).c_str(), "description", fit_text(stock->description, 30).c_str(),
           "long_description", fit_text(stock->long_description, 40).c_str(), 0);
  IssueScreen screen(issue, letter[0], stock, quantity, date, reservations, plan);
  const int ended = screen.run();
  closform(kForm);
  return ended;
}

// Opens the issue's tables and the project's reservations and sets the
// screen's filter for the stock record; false when a table could not be
// opened.
bool open_chosen(ChosenBatchesIssue& issue, const char* project, stock_rec* stock, int* reservations) {
  if (!issue.open()) return false;
  if (!open_reservations(project, reservations)) return false;
  set_filter(project, *reservations, stock);
  return true;
}

// What was issued brought to the stock row, the project's demand rows
// following what it still holds, and on F4 the rest taken automatically,
// bin by bin of the lot and pallet a search found.
double finish_chosen(ChosenBatchesIssue& issue, int ended, const LotPalletFilter& lot_pallet, int reservations,
                     const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                     const char* date, const char* account, const char* reference, const char* history_type,
                     const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                     int* abort_flag, const char* project) {
  const double issued = issue.finish();
  close_reservations(reservations);
  if (MasterOrDA0651() && abort_flag && *abort_flag) return 0;
  if (issue.reserved_taken() > 0 && !CheckProjectReservation(project, stock)) {
    // The demand cannot follow what was taken: the issue stops as failed.
    if (abort_flag) *abort_flag = 1;
    return MasterOrDA0651() ? 0 : issued;
  }
  if (ended != fkey::f4) return issued;
  issue_state& state = CurrentIssue();
  state.lot_pallet_filter = lot_pallet.on;
  state.lot = lot_pallet.lot;
  state.pallet = lot_pallet.pallet;
  const double rest = vemoround(quantity - issued, StockQtyDecimals(stock), 0);
  if (rest <= 0) return issued;
  return issued + IssueBatches(letter, module, stock_handle, stock, rest, date, account, reference, history_type,
                               narrative, memo_text, batch_text, time_text, abort_flag, project);
}

}  // namespace

double SelectBatchesToIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock,
                            double quantity, const char* date, const char* account, const char* reference,
                            const char* history_type, const char* narrative, const char* memo_text,
                            const char* batch_text, const char* time_text, int* abort_flag, const char* project) {
  StockAppScope scope;
  ChosenBatchesIssue issue(letter, module, stock_handle, stock, quantity, date, account, reference, history_type,
                           narrative, memo_text, batch_text, time_text, abort_flag, project);
  int reservations = -1;
  if (!open_chosen(issue, project, stock, &reservations)) return 0;
  const int ended = run_screen(issue, nullptr, letter, stock, quantity, date, reservations);
  return finish_chosen(issue, ended, filter.lot_pallet, reservations, letter, module, stock_handle, stock, quantity,
                       date, account, reference, history_type, narrative, memo_text, batch_text, time_text,
                       abort_flag, project);
}

bool PlanBatchesToIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                        const char* date, const char* account, const char* reference, const char* history_type,
                        const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                        int* abort_flag, const char* project, IssuePlan* plan) {
  StockAppScope scope;
  const bool bins_off = plan->bins_off;
  *plan = IssuePlan{};
  plan->bins_off = bins_off;
  ChosenBatchesIssue issue(letter, module, stock_handle, stock, quantity, date, account, reference, history_type,
                           narrative, memo_text, batch_text, time_text, abort_flag, project);
  int reservations = -1;
  if (!open_chosen(issue, project, stock, &reservations)) return false;
  plan->ended = run_screen(issue, plan, letter, stock, quantity, date, reservations);
  plan->lot_pallet_filter = filter.lot_pallet.on;
  plan->lot = filter.lot_pallet.lot;
  plan->pallet = filter.lot_pallet.pallet;
  filter.planned = nullptr;
  dbi_unlock(issue.queue_handle(), 0);
  close_reservations(reservations);
  return true;
}

double IssuePlannedBatches(const IssuePlan& plan, const char* letter, const char* module, int stock_handle,
                           stock_rec* stock, double quantity, const char* date, const char* account,
                           const char* reference, const char* history_type, const char* narrative,
                           const char* memo_text, const char* batch_text, const char* time_text, int* abort_flag,
                           const char* project) {
  StockAppScope scope;
  ChosenBatchesIssue issue(letter, module, stock_handle, stock, quantity, date, account, reference, history_type,
                           narrative, memo_text, batch_text, time_text, abort_flag, project);
  int reservations = -1;
  if (!open_chosen(issue, project, stock, &reservations)) return 0;
  // Each record is taken as planned, read again with its lock right before
  // its take. One that no longer holds its part takes nothing more: the
  // answer -1, and the caller rolls back what was taken (its question is
  // put off again); where it cannot, the issue fails.
  for (const PlannedBatch& batch : plan.batches) {
    const int taken = issue.take_planned(batch, reservations);
    if (taken < 0) break;
    if (taken == 0) {
      if (issue.issued() > 0 && !StockQuestionPutOffNow()) {
        issue.fail();
        break;
      }
      close_reservations(reservations);
      return -1;
    }
  }
  const LotPalletFilter lot_pallet{plan.lot_pallet_filter, plan.lot, plan.pallet};
  // An issue that failed takes no rest automatically.
  return finish_chosen(issue, issue.aborted() ? fkey::accept : plan.ended, lot_pallet, reservations, letter, module, stock_handle, stock, quantity,
                       date, account, reference, history_type, narrative, memo_text, batch_text, time_text,
                       abort_flag, project);
}
