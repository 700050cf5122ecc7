// The automatic issue from the cost queues: the line's own allocations, the
// project's reservations and the queue in issue order, each record taken
// under its lock with its cost, memo and history rows.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/outbound_publish.h"
#include "src/audit/outbound_tables.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/stock/queues/bin_selection.h"
#include "src/stock/queues/issues/issue_plan.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/rows/kept_table.h"
#include "src/stock/queues/memo_allocations.h"
#include "src/stock/updates/pending_stock_updates.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_record_read.h"
#include "src/stock/queues/queue_sequence.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/updates/status_quantities.h"
#include "src/stock/stock_app.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"

namespace {

// The tables of each queue set, kept open for the run: the queue, a second
// queue handle for the locked reads of a scan in expiry order, and the
// allocation rows.
struct issue_tables {
  int queue = -1, locked_reads = -1, allocations = -1;
};

int kept(int* handle, bool second_set, const char* stock_table, const char* second_table) {
  return second_set ? KeptTable(handle, "SCFILESDD", second_table, "IssueBatches")
                    : KeptTable(handle, "STFILESDD", stock_table, "IssueBatches");
}

issue_tables& tables_of(bool second_set) {
  static issue_tables sets[2];
  return sets[second_set ? 1 : 0];
}

}  // namespace

// The passes of one issue; also behind ChosenBatchesIssue.
namespace issue_passes {

class Batches {
 public:
  Batches(issue_call& call, double quantity) : call_(call), state_(CurrentIssue()) {
    wanted_ = vemoround(quantity, call_.decimals, 0);
    stock_key_ = stock_key(call_.stock->warehouse, call_.stock->product);
    const double movement[4] = {stock_settings.move_value, stock_settings.move_labour, stock_settings.move_overhead,
                                stock_settings.move_outwork};
    std::copy(movement, movement + 4, costs_);
  }

  // The handles the issue needs; false when one cannot be opened.
  bool open() {
    issue_tables& tables = tables_of(state_.second_set);
    scan_ = kept(&tables.queue, state_.second_set, "stque.m", "scque.m");
    if (scan_ < 0) return false;
    by_expiry_ = state_.expiry && call_.stock->shelf_life != 0;
    take_from_ = by_expiry_ ? kept(&tables.locked_reads, state_.second_set, "stque.m", "scque.m") : scan_;
    if (take_from_ < 0) return false;
    if (!state_.alloc_reference.empty()) {
      allocations_ = kept(&tables.allocations, state_.second_set, "stalloc.m", "scalloc.m");
      if (allocations_ < 0) return false;
    }
    return true;
  }

  double missing() const { return vemoround(wanted_, call_.decimals, 0) - vemoround(issued_, call_.decimals, 0); }
  bool done() const { return missing() <= 0 || aborted() || put_off_; }
  bool aborted() const { return failed_ || (MasterOrDA0651() && call_.abort_flag && *call_.abort_flag); }

  void own_allocations();
  // Bins in turn where they say where the quantity comes from; false when
  // the choice was abandoned or put off (each pass's choice its own).
  bool choose_bins() {
    if (!BinIssueActive()) return true;
    const std::string question = "browse_wh_stock_bins " + question_key() + (second_pass_ ? " 2" : " 1");
    if (!BinSelect(call_.letter[0], state_.lot_pallet_filter, state_.pallet.c_str(), state_.lot.c_str(),
                   state_.batch.c_str(), state_.alloc_reference.c_str(), allocations_,
                   scan_, call_.stock, wanted_, call_.decimals, &bins_, BinIssueFlags().choice, &bin_,
                   &bin_quantity_, question.c_str(), &put_off_))
      return false;
    by_bins_ = bin_quantity_ > 0;
    return true;
  }
  void reservations();
  void take_from_other_projects();
  bool other_project_chosen(int round, std::string* other);
  void queue();

  // Whether a second pass takes the uninspected records: inspection warns,
  // some were passed over, stock is still short and the operator agrees.
  bool second_pass() {
    if (second_pass_ || stopped_ || done() || !skipped_uninspected_ || stock_settings.inspection != 'W' ||
        !StockOperatorPresent())
      return false;
    const std::string text = StockKeyText(call_.stock);
    const int answer = asked_or_put_off("take_uninspected " + question_key(), [text] {
      allowkey(fkey::abandon, fkey::accept, 0);
      return poplist(fmsg("take_uninspected", text.c_str(), 0), nullptr);
    });
    if (answer != fkey::accept) return false;
    second_pass_ = true;
    return true;
  }

  // Whether a question stopped the issue (put off until its caller's
  // transaction is rolled back): nothing it took stands.
  bool put_off() const { return put_off_; }

  double finish();

  double issued() const { return issued_; }
  double reserved_taken() const { return reserved_; }
  int queue_handle() const { return scan_; }
  void take_chosen(const std::string& queue_key, double quantity, double reserved, int reservations);
  int take_planned(const PlannedBatch& batch, int reservations);
  void end_failed() { fail(); }

 private:
  double allocation_on(const stque_rec& record, stalloc_rec* row, bool lock);
  // Held stock is passed over except by transfers and X.
  bool held(const queue_xstruct& extension) const {
    const char l = call_.letter[0];
    return std::tolower(static_cast<unsigned char>(extension.stock_held_flag[0])) == 'y' && l != 'T' &&
           l != 'X' && l != 'N';
  }
  // The first pass passes uninspected records over (noted), except for the
  // letters that take them; the second takes only those.
  bool barred_by_inspection(const stque_rec& record) {
    const bool uninspected = record.inspected[0] == 'N';
    if (second_pass_) return !uninspected;
    if (!uninspected || std::strchr("KTXNB", call_.letter[0])) return false;
    skipped_uninspected_ = true;
    return true;
  }
  bool expired(const stque_rec& record) const {
    if (!state_.expiry) return false;
    const long day = datchk(record.expiry_date);
    return day > 0 && day < datchk(call_.date);
  }
  // An allocated record past its expiry is issued only when the operator
  // says so.
  bool expired_allocation_taken(const stque_rec& record) {
    if (!StockOperatorPresent()) return false;
    char batch[11];
    std::snprintf(batch, sizeof batch, "%.10s", record.batch);
    const std::string text = batch;
    const int answer = asked_or_put_off(
        "expired_msg " + question_key() + " " + std::string(record.queue_key, strnlen(record.queue_key, 28)), [text] {
          allowkey(fkey::abandon, fkey::accept, 0);
          return poplist(fmsg("expired_msg", text.c_str(), 0), fmsg("list_19_lf", 0), nullptr);
        });
    return answer == fkey::accept;
  }
  // What the issue's questions are kept under: the stock row, the letter,
  // the reference and the quantity asked.
  std::string question_key() const {
    char quantity[32];
    std::snprintf(quantity, sizeof quantity, " %c %.2f ", call_.letter[0], wanted_);
    return stock_key_ + quantity + call_.reference;
  }
  // The answer given for the question when the issue is run again; inside
  // the transaction of a caller that can run it again the question is put
  // off and the issue stops (the answer F1); else it is asked now.
  int asked_or_put_off(const std::string& name, const std::function<int()>& ask) {
    return StockQuestionAsked(name, ask, &put_off_);
  }
  bool outbound_passes_over(const stque_rec& record) const;
  bool lock_reservation(int handle, const char* key, stresrv_rec* row);
  bool take_reserved(int handle, const char* project, bool other, bool first_pass);
  bool lock_record(int handle, const char* queue_key, stque_rec* record, queue_xstruct* extension);
  double qty_and_costs(stque_rec& record, queue_xstruct& extension, int handle, double quantity);
  void values_of(const stque_rec& record, double quantity, double* values) const;
  void report_taken(const stque_rec& record, const queue_xstruct& extension, double taken, bool queue_pass);
  void publish(const stque_rec& record, double quantity) const {
    if (!OutboundInstalled()) return;
    stque_rec taken = record;
    taken.qty_remaining = -quantity;
    PublishIfChanged(oupste_file, &taken, nullptr, -1);
  }
  bool same_key(const char* queue_key) const {
    return std::memcmp(queue_key, stock_key_.data(), kStockKeyLength) == 0;
  }
  // A row the issue could not change, or a table it could not read, ends
  // it: nothing more is taken, it issues nothing, and the transaction it is
  // part of is marked failed (the caller's abort flag is set). Whether the
  // change was made (the read answered).
  bool changed(int status, const char* what) {
    if (row_changed(status, what)) return true;
    return fail();
  }
  bool read_answered(int status) {
    if (!StockReadFailed(status)) return true;
    return fail();
  }
  bool fail() {
    failed_ = true;
    if (call_.abort_flag) *call_.abort_flag = 1;
    return false;
  }

  issue_call& call_;
  issue_state& state_;
  std::string stock_key_;
  double wanted_ = 0, issued_ = 0, uninspected_ = 0, reserved_ = 0;
  double costs_[4] = {0, 0, 0, 0};
  int scan_ = -1, take_from_ = -1, allocations_ = -1;
  bool by_expiry_ = false, second_pass_ = false, skipped_uninspected_ = false, stopped_ = false, failed_ = false;
  bool put_off_ = false;
  BinList bins_;
  std::string bin_;
  double bin_quantity_ = 0;
  bool by_bins_ = false;
};

bool Batches::outbound_passes_over(const stque_rec& record) const {
  if (!state_.outbound) return false;
  const std::string bin = trimmed_right(OupFilterText1(0, nullptr));
  const std::string record_bin = field_text(record.bin, sizeof record.bin);
  if (!bin.empty() && record_bin != bin) return true;
  if (!PublishedLocation(&record, record_bin.c_str())) return true;
  const std::string serial = trimmed_right(OupFilterText2(0, nullptr));
  return call_.stock->serial_flag[0] == 'S' && !serial.empty() &&
         field_text(record.serial_no, sizeof record.serial_no) != serial;
}

// Reads the record with its lock, asking while another user holds it; a
// record that has gone is reported, a table that failed ends the issue.
bool Batches::lock_record(int handle, const char* queue_key, stque_rec* record, queue_xstruct* extension) {
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", queue_key);
  LockWait wait(std::string("queue record ") + key);
  for (;;) {
    *extension = queue_xstruct{};
    if (ReadQueueRecord(handle, key, lockflag::lock, record, extension)) return true;
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) {
      StockShow("queue_gone", key);
      return false;
    }
    if (status != dbstatus::locked) return read_answered(status);
    if (!StockRowHeld(wait, "queue_locked", key)) return false;
  }
}

// Reads the reservation row again with its lock; the operator may leave a
// row another user holds.
bool Batches::lock_reservation(int handle, const char* key, stresrv_rec* row) {
  LockWait wait(std::string("reservation ") + key);
  char read_key[121];
  std::snprintf(read_key, sizeof read_key, "%s", key);
  for (;;) {
    if (ARead(handle, readmode::exact, read_key, 1, lockflag::lock, row, sizeof *row) >= 0) return true;
    const int answer = AskLockedRetry("res_rec_locked", key, wait);
    // A row gone is passed over; one that could not be read ends the issue.
    if (answer > 0) read_answered(*Geterrcode());
    if (answer != 0) return false;
  }
}

// Issues the quantity from the locked record: its cost, for transfers the
// receipt at the destination, the memo and history rows. The quantity
// taken; the caller rewrites the record.
// The cost of a quantity of the record by element: the stock row's averages
// where averages are kept, else the record's unit costs.
void Batches::values_of(const stque_rec& record, double quantity, double* values) const {
  const bool average = stock_settings.cost_mode == 1 || stock_settings.cost_mode == 2;
  const stock_rec* stock = call_.stock;
  const double unit[4] = {average ? stock->average_cost : record.unit_cost,
                          average ? stock->average_labour : record.unit_labour,
                          average ? stock->average_overhead : record.unit_overhead,
                          average ? stock->average_subcontract : record.unit_outwork};
  for (int i = 0; i < 4; ++i) values[i] = vemoround(quantity * unit[i], stock_settings.value_dec, 0);
}

// What a record gave: the status and held quantities of its codes go down
// (queue pass), and its cost joins the project lists by element.
void Batches::report_taken(const stque_rec& record, const queue_xstruct& extension, double taken,
                           bool queue_pass) {
  if (queue_pass && StatusCodesApply(call_.stock))
    UpdateStatusQuantities(record.queue_key, extension.stock_held_flag, -taken, record.queue_key, record.lot_no,
                           extension.status_code, extension.held_reason_code, extension.stock_held_flag,
                           extension.status_code, extension.held_reason_code, 0, 0);
  if (!IssueProjectElements(call_.module, call_.letter[0])) return;
  const stquepr_rec layer = IssueProjectLayer(call_, record.queue_key);
  stock_settings_rec record_values = stock_settings;
  double values[4];
  values_of(record, taken, values);
  record_values.move_value = values[0];
  record_values.move_labour = values[1];
  record_values.move_overhead = values[2];
  record_values.move_outwork = values[3];
  AddMovementToLists(&layer, &record_values);
}

double Batches::qty_and_costs(stque_rec& record, queue_xstruct& extension, int handle, double quantity) {
  const stock_rec* stock = call_.stock;
  double values[4];
  values_of(record, quantity, values);
  if (IsTransfer(call_)) {
    stock_settings.move_value = values[0];
    stock_settings.move_labour = values[1];
    stock_settings.move_overhead = values[2];
    stock_settings.move_outwork = values[3];
    const double received = ReceiveTransfer(call_, &record, &extension, quantity);
    if (aborted()) return 0;
    if (received <= 0) return 0;
    if (StatusCodesApply(stock)) {
      queue_xstruct again{};
      lock_record(handle, record.queue_key, &record, &again);
    }
    if (received < quantity) values_of(record, received, values);
    quantity = received;
  }
  for (int i = 0; i < 4; ++i) costs_[i] += values[i];
  if (stock->serial_flag[0] == 'P' && call_.module && std::strcmp(call_.module, "op") == 0 && SerialFifoLifo())
    WriteSerialMemos(call_.module, &record, quantity, call_.date, call_.account, call_.reference.c_str(),
                     call_.batch_text, call_.memo_text, nullptr, nullptr, call_.time_text);
  else
    WriteMemoAllocation(call_.module, &record, quantity, call_.date, call_.account, call_.reference.c_str(),
                        call_.batch_text, call_.memo_text, nullptr, nullptr, nullptr, call_.time_text);
  WriteStockHistory(stock_key_.c_str(), call_.date, call_.reference.c_str(), call_.history_type,
                    call_.to_narrative.c_str(), -quantity, &record, state_.second_set ? "x" : call_.letter, stock,
                    call_.time_text, nullptr, call_.project);
  record.qty_remaining -= quantity;
  issued_ += quantity;
  if (record.inspected[0] == 'N') uninspected_ += quantity;
  return quantity;
}

// The line's own allocation rows (key 2, the reference's rows in order):
// allocated quantity is out of the free quantity already.
void Batches::own_allocations() {
  if (state_.alloc_reference.empty() || done()) return;
  char reference[16];
  std::snprintf(reference, sizeof reference, "%-15.15s", state_.alloc_reference.c_str());
  char key[121];
  std::snprintf(key, sizeof key, "%s", reference);
  // Before the reference's first row: its key is the whole of key 2, so the
  // exact read may find the first row itself (and at the table's first row
  // there is none before it).
  const int found = ARead(allocations_, readmode::exact, key, 2, lockflag::none, nullptr, 0);
  if (!read_answered(found)) return;
  if (found >= 0 && !read_answered(ARead(allocations_, readmode::previous, key, 2, lockflag::none, nullptr, 0)))
    return;
  while (!done()) {
    dbi_unlock(allocations_, 0);
    stalloc_rec row{};
    LockWait wait(std::string("allocation ") + reference);
    int status;
    while ((status = ARead(allocations_, readmode::next, key, 2, lockflag::lock, &row, sizeof row)) ==
           dbstatus::locked)
      if (!StockRowHeld(wait, "alloc_locked", key)) break;
    if (status != dbstatus::locked && !read_answered(status)) return;
    if (status < 0 || std::memcmp(row.alloc_ref, reference, 15) != 0) break;
    if (vemoround(row.qty_allocated, call_.decimals, 0) <= 0 || !same_key(row.queue_key)) continue;
    stque_rec record{};
    queue_xstruct extension{};
    if (!lock_record(scan_, row.queue_key, &record, &extension)) continue;
    const bool usable = !held(extension) && !barred_by_inspection(record) &&
                        (!expired(record) || expired_allocation_taken(record));
    if (put_off_) {
      dbi_unlock(scan_, 0);
      break;
    }
    double quantity = std::min(missing(), vemoround(row.qty_allocated, call_.decimals, 0));
    if (usable && record.qty_remaining < quantity) {
      StockShow("bad_que_qty");
      quantity = vemoround(record.qty_remaining, call_.decimals, 0);
    }
    const double taken = usable && quantity > 0 ? qty_and_costs(record, extension, scan_, quantity) : 0;
    if (aborted()) return;
    if (taken <= 0) {
      dbi_unlock(scan_, 0);
      continue;
    }
    row.qty_allocated = vemoround(row.qty_allocated - taken, 10, 0);
    if (!changed(row.qty_allocated <= 0 ? AErase(allocations_) : ARewrite(allocations_, &row, sizeof row, 1),
                 "allocation row"))
      return;
    // The free quantity never exceeds what remains.
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    const double free = record.qty_free, remaining = record.qty_remaining;
    record.qty_free = vemoround(std::min(free, remaining), 10, 0);
    if (!changed(ARewrite(scan_, &record, sizeof record, 1), "queue record")) return;
    publish(record, taken);
    dbi_unlock(scan_, 0);
  }
  dbi_unlock(allocations_, 0);
}

// The project's reservations on the product's records: reserved quantity
// is out of the free quantity already.
void Batches::reservations() {
  if (done() || !UsingDA0558() || blank_text(call_.project, 20) || !ProjectMayUseReservations(call_.project)) return;
  int handle = -1;
  AOpen(buildpath("STFILESDD", stresrv_table), nullptr, 2, &handle, 0, 0);
  if (handle < 0) {
    StockShow("strs_no_res_file");
    return;
  }
  const bool used = take_reserved(handle, call_.project, false, !second_pass_);
  dbi_close(handle, 0);
  if (used && !CheckProjectReservation(call_.project, call_.stock)) fail();
}

// Takes from the project's reservation rows of the product that the pass
// may use (another project's: the audit rows name the issue's own);
// whether any was taken.
bool Batches::take_reserved(int handle, const char* project, bool other, bool first_pass) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", stock_key_.c_str());
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  stresrv_rec row{};
  bool used = false;
  // "use_expired" is put off as the issue's other questions are; taking
  // another project's stock, under that project.
  const std::string of_project = other ? " " + std::string(project) : "";
  const std::function<int(const stque_rec&, const std::function<int()>&)> ask_expired =
      [this, of_project](const stque_rec& expired, const std::function<int()>& ask) {
        const std::string record_key(expired.queue_key, strnlen(expired.queue_key, kQueueKeyLength));
        return asked_or_put_off("use_expired " + question_key() + " " + record_key + of_project, ask);
      };
  while (!done() && read_answered(status) &&
         (status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
         same_key(row.queue_key)) {
    stque_rec record{};
    queue_xstruct extension{};
    const int usable = ReservedBatchUsable(&row, scan_, &record, &extension, &skipped_uninspected_, project,
                                           first_pass, call_.letter[0], state_.expiry, datchk(call_.date),
                                           ask_expired);
    if (put_off_) break;
    if (usable > 0) {
      fail();
      break;
    }
    if (usable == 0) continue;
    if (!lock_reservation(handle, key, &row)) {
      dbi_unlock(scan_, 0);
      continue;
    }
    const double quantity = std::min(missing(), vemoround(row.reserved_qty, call_.decimals, 0));
    const double taken = quantity > 0 ? qty_and_costs(record, extension, scan_, quantity) : 0;
    if (aborted()) break;
    if (taken > 0) {
      report_taken(record, extension, taken, false);
      reserved_ += taken;
      used = true;
      TakeReservedQuantity(&row, &record, project, call_.project, handle, taken, call_.decimals, other);
      record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
      record.qty_free = vemoround(record.qty_free, 10, 0);
      if (!changed(ARewrite(scan_, &record, sizeof record, 1), "queue record")) break;
    }
    dbi_unlock(handle, 0);
    dbi_unlock(scan_, 0);
  }
  if (!done()) read_answered(status);
  return used;
}

// While stock is short the operator may take other projects' reserved
// stock ("ask_to_steal"), project by project: inspected stock first, then
// uninspected where inspection only warns and the operator agrees. Inside
// the transaction of a caller that can run the issue again each take-over
// (numbered), the choice of its project and its questions are put off as
// the issue's others are; the projects are listed as the issue sees them
// when the question is met (its own takes counted).
void Batches::take_from_other_projects() {
  if (!UsingDA0558() || blank_text(call_.project, 20) || !StockOperatorPresent()) return;
  for (int round = 0; !done(); ++round) {
    std::string other;
    if (!other_project_chosen(round, &other)) return;
    int handle = -1;
    AOpen(buildpath("STFILESDD", stresrv_table), nullptr, 2, &handle, 0, 0);
    if (handle < 0) {
      StockShow("strs_no_res_file");
      continue;
    }
    if (!blank_text(other.c_str(), 20)) {
      skipped_uninspected_ = false;
      take_reserved(handle, other.c_str(), true, true);
      if (!done() && skipped_uninspected_ && stock_settings.inspection == 'W') {
        const std::string text = StockKeyText(call_.stock);
        const int answer =
            asked_or_put_off("take_uninspected " + question_key() + " " + other + " " + std::to_string(round), [text] {
              allowkey(fkey::abandon, fkey::accept, 0);
              return poplist(fmsg("take_uninspected", text.c_str(), 0), nullptr);
            });
        if (answer == fkey::accept) take_reserved(handle, other.c_str(), true, false);
      }
      dbi_close(handle, 0);
      if (put_off_) return;
      if (!CheckProjectReservation(other.c_str(), call_.stock)) fail();
    } else {
      dbi_close(handle, 0);
    }
    if (aborted()) return;
  }
}

// The take-over of the round: false when the operator declines it (or it
// was put off), else true with the project chosen (blank: none chosen).
bool Batches::other_project_chosen(int round, std::string* other) {
  char short_text[32];
  std::snprintf(short_text, sizeof short_text, "%10.2f", missing());
  const std::string name = "ask_to_steal " + question_key() + " " + std::to_string(round);
  switch (AskToTakeOver(name, short_text, call_.stock, call_.decimals, other)) {
    case take_over_answer::chosen:
      return true;
    case take_over_answer::put_off:
      put_off_ = true;
      return false;
    case take_over_answer::declined:
      break;
  }
  return false;
}

// The product's free quantity in issue order (queue order, or expiry order
// where the shelf life counts), bin by bin where bins say where it comes
// from.
void Batches::queue() {
  const int key_no = by_expiry_ ? 3 : 1;
  char key[121];
  const auto from_start = [&] {
    std::snprintf(key, sizeof key, "%s", stock_key_.c_str());
    return read_answered(ARead(scan_, readmode::exact, key, key_no, lockflag::none, nullptr, 0));
  };
  if (!from_start()) return;
  stque_rec candidate{};
  while (!done()) {
    // A bin used up gives way to the next; after the last one the scan goes
    // on from where it stands, from any bin.
    if (by_bins_ && vemoround(bin_quantity_, call_.decimals, 0) <= 0) {
      if (BinNext(&bins_, &bin_, &bin_quantity_)) {
        if (!from_start()) return;
      } else {
        by_bins_ = false;
      }
      continue;
    }
    const int status = ARead(scan_, readmode::next, key, key_no, lockflag::none, &candidate, sizeof candidate);
    if (!read_answered(status)) return;
    if (status < 0 || !same_key(candidate.queue_key)) {
      if (by_bins_ && BinNext(&bins_, &bin_, &bin_quantity_)) {
        if (!from_start()) return;
        continue;
      }
      break;
    }
    if (by_bins_ && !BinIs(candidate.bin, bin_)) continue;
    if (vemoround(candidate.qty_free, call_.decimals, 0) <= 0 || expired(candidate) ||
        barred_by_inspection(candidate) || outbound_passes_over(candidate))
      continue;
    stque_rec record{};
    queue_xstruct extension{};
    if (!lock_record(take_from_, candidate.queue_key, &record, &extension)) continue;
    if (held(extension) || (MasterOrDA0651() && vemoround(record.qty_free, call_.decimals, 0) <= 0)) {
      dbi_unlock(take_from_, 0);
      continue;
    }
    double quantity = std::min(missing(), vemoround(record.qty_free, call_.decimals, 0));
    if (by_bins_) quantity = std::min(quantity, vemoround(bin_quantity_, call_.decimals, 0));
    const double taken = qty_and_costs(record, extension, take_from_, quantity);
    if (aborted()) return;
    if (taken <= 0) {
      dbi_unlock(take_from_, 0);
      stopped_ = true;
      return;
    }
    report_taken(record, extension, taken, true);
    if (by_bins_) bin_quantity_ = vemoround(bin_quantity_ - taken, call_.decimals, 0);
    record.qty_free = vemoround(record.qty_free - taken, 10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    if (!changed(ARewrite(take_from_, &record, sizeof record, 1), "queue record")) return;
    publish(record, taken);
    dbi_unlock(take_from_, 0);
    // A transfer within the stock row itself receives into this queue, just
    // after the record taken: the scan passes over what it received.
    if (call_.letter[0] == 'N' && QueueSeqIsDateTime() && call_.destination &&
        stock_key(call_.destination, call_.destination + 2) == stock_key_ &&
        !read_answered(ARead(scan_, readmode::next, key, key_no, lockflag::none, &candidate, sizeof candidate)))
      return;
  }
}

// The quantity the issue's allocation reference holds on the record (its
// row read into row): 0 without a reference, or when nothing of the record
// is allocated at all. A row another user keeps held, or a table that
// fails, ends the issue: its allocation is not free quantity.
double Batches::allocation_on(const stque_rec& record, stalloc_rec* row, bool lock) {
  if (state_.alloc_reference.empty() || allocations_ < 0 || record.qty_remaining == record.qty_free) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", record.queue_key, state_.alloc_reference.c_str());
  LockWait wait(std::string("allocation ") + key);
  for (;;) {
    const int status = ARead(allocations_, readmode::exact, key, 1, lock ? lockflag::lock : lockflag::none, row,
                             sizeof *row);
    if (status >= 0) return row->qty_allocated;
    if (dbstatus::no_row(status)) return 0;
    if (status == dbstatus::locked && StockRowHeld(wait, "alloc_locked", key)) continue;
    if (status == dbstatus::locked) row_changed(status, "allocation row");
    else StockReadFailed(status);
    fail();
    return 0;
  }
}

// One record the operator chose, issued as the automatic issue would: from
// the line's allocation on it first, then from its reserved (with the
// entry's reserved quantity) and free quantity.
void Batches::take_chosen(const std::string& queue_key, double quantity, double reserved, int reservations) {
  if (!same_key(queue_key.c_str())) {
    StockShow("que_select_error", queue_key.c_str());
    return;
  }
  stque_rec record{};
  queue_xstruct extension{};
  if (!lock_record(scan_, queue_key.c_str(), &record, &extension)) return;
  stresrv_rec reservation{};
  const bool reserved_part = reserved > 0 && reservations >= 0;
  char reservation_key[121];
  std::snprintf(reservation_key, sizeof reservation_key, "%.28s%-20.20s", record.queue_key, call_.project);
  if (reserved_part) {
    const int status =
        ARead(reservations, readmode::exact, reservation_key, 1, lockflag::none, &reservation, sizeof reservation);
    if (status < 0 && status != dbstatus::locked) {
      // Gone, the entry is left out; a table that failed ends the issue.
      if (read_answered(status)) StockShow("bad_res_rec", reservation_key);
      dbi_unlock(scan_, 0);
      return;
    }
    if (!lock_reservation(reservations, reservation_key, &reservation)) {
      dbi_unlock(scan_, 0);
      return;
    }
  }
  stalloc_rec allocation{};
  const double allocated = allocation_on(record, &allocation, true);
  if (aborted()) {
    dbi_unlock(scan_, 0);
    if (reserved_part) dbi_unlock(reservations, 0);
    return;
  }
  const double taken = qty_and_costs(record, extension, scan_, quantity);
  if (aborted()) return;
  if (taken > 0) {
    bool rows_changed = true;
    if (allocated > taken) {
      allocation.qty_allocated = vemoround(allocation.qty_allocated - taken, 10, 0);
      rows_changed = changed(ARewrite(allocations_, &allocation, sizeof allocation, 1), "allocation row");
    } else {
      double from_free = taken - allocated;
      if (reserved_part) {
        const double from_reservation = std::min(reserved, from_free);
        from_free -= from_reservation;
        TakeReservedQuantity(&reservation, &record, call_.project, "", reservations, from_reservation,
                             call_.decimals, false);
        reserved_ += from_reservation;
      }
      record.qty_free -= from_free;
      if (allocated > 0) rows_changed = changed(AErase(allocations_), "allocation row");
    }
    // A record whose figures disagree is put right as it is issued.
    if (record.qty_remaining < record.qty_free) {
      StockShow("free_qty_error", queue_key.c_str());
      record.qty_free = record.qty_remaining;
    }
    if (record.qty_remaining < 0) {
      StockShow("que_qty_error", queue_key.c_str());
      record.qty_remaining = record.qty_free = 0;
    }
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    record.qty_free = vemoround(record.qty_free, 10, 0);
    if (rows_changed && changed(ARewrite(scan_, &record, sizeof record, 1), "queue record")) {
      publish(record, taken);
      // As in the queue pass: the status quantities of its codes and the
      // cost elements of the projects follow what the record gave.
      report_taken(record, extension, taken, true);
    }
  }
  dbi_unlock(scan_, 0);
  if (allocations_ >= 0) dbi_unlock(allocations_, 0);
  if (reserved_part) dbi_unlock(reservations, 0);
}

// A planned record taken as the plan split it. The record, its allocation
// row and its reservation row are read with their locks right before the
// take (a row another user holds is waited on; a wait past its bound or a
// table that fails ends the issue), and each must still hold its part: the
// free part is not covered by reserved stock, nor the reserved part by
// free stock.
int Batches::take_planned(const PlannedBatch& batch, int reservations) {
  if (!same_key(batch.key.c_str())) return 0;
  const auto round = [&](double value) { return vemoround(value, call_.decimals, 0); };
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", batch.key.c_str());
  stque_rec record{};
  queue_xstruct extension{};
  LockWait record_wait(std::string("queue record ") + key);
  for (;;) {
    if (ReadQueueRecord(scan_, key, lockflag::lock, &record, &extension)) break;
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    if (status == dbstatus::locked && StockRowHeld(record_wait, "queue_locked", key)) continue;
    if (status != dbstatus::locked) read_answered(status);
    fail();
    return -1;
  }
  const auto missed = [&] {
    dbi_unlock(scan_, 0);
    if (allocations_ >= 0) dbi_unlock(allocations_, 0);
    if (reservations >= 0) dbi_unlock(reservations, 0);
    return 0;
  };
  stalloc_rec allocation{};
  if (round(batch.allocated) > 0 && round(allocation_on(record, &allocation, true)) < round(batch.allocated))
    return aborted() ? -1 : missed();
  stresrv_rec reservation{};
  char reservation_key[121];
  std::snprintf(reservation_key, sizeof reservation_key, "%.28s%-20.20s", record.queue_key, call_.project);
  if (round(batch.reserved) > 0) {
    if (reservations < 0) return missed();
    LockWait wait(std::string("reservation ") + reservation_key);
    for (;;) {
      const int status = ARead(reservations, readmode::exact, reservation_key, 1, lockflag::lock, &reservation,
                               sizeof reservation);
      if (status >= 0) break;
      if (dbstatus::no_row(status)) return missed();
      if (status == dbstatus::locked && StockRowHeld(wait, "res_rec_locked", reservation_key)) continue;
      if (status != dbstatus::locked) read_answered(status);
      fail();
      return -1;
    }
    if (round(reservation.reserved_qty) < round(batch.reserved)) return missed();
  }
  if (round(record.qty_free) < round(batch.free) || round(record.qty_remaining) < round(batch.quantity()))
    return missed();
  const double taken = qty_and_costs(record, extension, scan_, round(batch.quantity()));
  if (aborted()) return -1;
  if (taken > 0) {
    // What a transfer received short of the plan comes off the free part
    // first, then the reserved part.
    const double from_allocation = std::min(batch.allocated, taken);
    const double from_reservation = std::min(batch.reserved, taken - from_allocation);
    const double from_free = taken - from_allocation - from_reservation;
    if (from_allocation > 0) {
      allocation.qty_allocated = vemoround(allocation.qty_allocated - from_allocation, 10, 0);
      if (!changed(allocation.qty_allocated <= 0 ? AErase(allocations_)
                                                 : ARewrite(allocations_, &allocation, sizeof allocation, 1),
                   "allocation row"))
        return -1;
    }
    if (from_reservation > 0) {
      TakeReservedQuantity(&reservation, &record, call_.project, "", reservations, from_reservation, call_.decimals,
                           false);
      reserved_ += from_reservation;
    }
    record.qty_free = vemoround(record.qty_free - from_free, 10, 0);
    record.qty_remaining = vemoround(record.qty_remaining, 10, 0);
    if (!changed(ARewrite(scan_, &record, sizeof record, 1), "queue record")) return -1;
    publish(record, taken);
    report_taken(record, extension, taken, true);
  }
  dbi_unlock(scan_, 0);
  if (allocations_ >= 0) dbi_unlock(allocations_, 0);
  if (reservations >= 0) dbi_unlock(reservations, 0);
  return 1;
}

// The movement costs of what was issued, the stock row brought up to date.
double Batches::finish() {
  const int value_dec = stock_settings.value_dec;
  stock_settings.move_value = vemoround(costs_[0], value_dec, 0);
  stock_settings.move_labour = vemoround(costs_[1], value_dec, 0);
  stock_settings.move_overhead = vemoround(costs_[2], value_dec, 0);
  stock_settings.move_outwork = vemoround(costs_[3], value_dec, 0);
  stock_rec* stock = call_.stock;
  if (put_off_) {
    // Its caller rolls back what the issue took and runs it again.
    dbi_unlock(scan_, 0);
    if (take_from_ != scan_) dbi_unlock(take_from_, 0);
    if (allocations_ >= 0) dbi_unlock(allocations_, 0);
    return 0;
  }
  stock->inspection_qty = vemoround(stock->inspection_qty - uninspected_, call_.decimals, 0);
  const bool transaction = MasterOrDA0651() != 0;
  if (issued_ > 0 && !aborted()) {
    // Records taken that the stock row does not show: the issue fails, and
    // so does the transaction it is part of (in transaction mode the abort
    // flag does it).
    if (UpdateStockAfterIssue(call_.letter, call_.stock_handle, stock, call_.date, -issued_, call_.module,
                              call_.abort_flag, uninspected_, call_.project, reserved_) < 0 &&
        !transaction) {
      ReportStockNotIssued(stock);
      fail();
    }
  } else if (transaction && !aborted()) {
    // Read again with the lock, except while order processing defers its
    // stock updates.
    RelockIssueStock(call_, StockUpdatesDeferred(call_.module) ? lockflag::none : lockflag::lock);
  }
  if (failed_) {
    dbi_unlock(scan_, 0);
    if (take_from_ != scan_) dbi_unlock(take_from_, 0);
    if (allocations_ >= 0) dbi_unlock(allocations_, 0);
  }
  if (aborted()) return 0;
  dbi_unlock(scan_, 0);
  if (take_from_ != scan_) dbi_unlock(take_from_, 0);
  if (allocations_ >= 0) dbi_unlock(allocations_, 0);
  if (!transaction && state_.warn) WarnIssueReduced(stock, issued_, wanted_);
  return issued_;
}

}  // namespace issue_passes

using issue_passes::Batches;

double IssueBatches(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* account, const char* reference, const char* history_type,
                    const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                    int* abort_flag, const char* project) {
  issue_call call{{letter[0], '\0'}, module, stock_handle, stock, date, account, reference ? reference : "",
                  history_type, narrative, memo_text, batch_text, time_text, abort_flag, project,
                  StockQtyDecimals(stock), {}, {}};
  SetIssueNarratives(call, narrative);
  Batches batches(call, quantity);
  if (!batches.open()) return 0;
  // The passes, once more for uninspected stock when the operator agrees.
  // An abandoned bin choice ends them; what was issued before is recorded.
  do {
    batches.own_allocations();
    if (!batches.choose_bins()) break;
    batches.reservations();
    batches.queue();
  } while (batches.second_pass());
  batches.take_from_other_projects();
  return batches.finish();
}

double LineAllocatedOnRecord(const stque_rec* record) {
  const issue_state& state = CurrentIssue();
  if (state.alloc_reference.empty() || record->qty_remaining == record->qty_free) return 0;
  issue_tables& tables = tables_of(state.second_set);
  const int handle = kept(&tables.allocations, state.second_set, "stalloc.m", "scalloc.m");
  if (handle < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-28.28s%-15.15s", record->queue_key, state.alloc_reference.c_str());
  stalloc_rec row{};
  return ARead(handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) >= 0 ? row.qty_allocated : 0;
}

struct ChosenBatchesIssue::Impl {
  issue_call call;
  Batches batches;
  Impl(issue_call c, double quantity) : call(std::move(c)), batches(call, quantity) {}
};

ChosenBatchesIssue::ChosenBatchesIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock,
                                       double quantity, const char* date, const char* account,
                                       const char* reference, const char* history_type, const char* narrative,
                                       const char* memo_text, const char* batch_text, const char* time_text,
                                       int* abort_flag, const char* project) {
  issue_call call{{letter[0], '\0'}, module, stock_handle, stock, date, account, reference ? reference : "",
                  history_type, narrative, memo_text, batch_text, time_text, abort_flag, project,
                  StockQtyDecimals(stock), {}, {}};
  SetIssueNarratives(call, narrative);
  impl_ = std::make_unique<Impl>(std::move(call), quantity);
}

ChosenBatchesIssue::~ChosenBatchesIssue() = default;

bool ChosenBatchesIssue::open() { return impl_->batches.open(); }
double ChosenBatchesIssue::issued() const { return impl_->batches.issued(); }
double ChosenBatchesIssue::reserved_taken() const { return impl_->batches.reserved_taken(); }
int ChosenBatchesIssue::queue_handle() const { return impl_->batches.queue_handle(); }
bool ChosenBatchesIssue::aborted() const { return impl_->batches.aborted(); }
void ChosenBatchesIssue::take(const std::string& queue_key, double quantity, double reserved, int reservations) {
  impl_->batches.take_chosen(queue_key, quantity, reserved, reservations);
}
int ChosenBatchesIssue::take_planned(const PlannedBatch& batch, int reservations) {
  return impl_->batches.take_planned(batch, reservations);
}
void ChosenBatchesIssue::fail() { impl_->batches.end_failed(); }
double ChosenBatchesIssue::finish() {
  // What the screen leaves is the caller's to warn about (or to issue).
  issue_state& state = CurrentIssue();
  const bool warn = state.warn;
  state.warn = false;
  const double issued = impl_->batches.finish();
  state.warn = warn;
  return issued;
}
