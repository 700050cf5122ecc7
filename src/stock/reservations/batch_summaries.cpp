// The summaries of one stock item's batches with a project's share of each,
// and of the projects holding one batch.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/reservations/reservation_entry.h"
#include "src/stock/reservations/reservation_summaries.h"
#include "src/stock/reservations/summary_frame.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"

namespace {

// Lists an item's batches with one project's share of each, and the projects that hold one batch,
// on two paged screens. In both, fill reads the tables and stores each shown line's key, from
// which the change and navigation methods build their calls. Changes go through ReservationEntry
// or FreeBatchReservation, and the function keys open related summaries, so one screen can lead to
// the other. The two functions at the end set the application scope, check that summaries are in
// use and run a screen; the one for batches also hands back the project's total.
void ShowFailure(int result) {
  if (result != reservation_code::ok) ShowReservationMessage(result);
}

constexpr const char* kBatchesForm = "prj_stk_summary";

// Which batches are listed: 1 those with stock left, 2 those the project
// holds some of, 3 those with free stock.
const char* const kDisplayModes[] = {"all_batch", "res_batch", "free_batch"};

// The project is fixed for the whole screen and the lines are batches. A line's key is the 6
// character sequence followed by the batch number, so its first 6 characters complete the 22
// character stock key to a queue key.
class BatchesSummary : public SummaryScreen {
 public:
  BatchesSummary(const char* stock_key, const char* project, double required, char mode)
      : SummaryScreen({kBatchesForm, "batch_num", "S10", "no_projstk_res", "no_stock_sel",
                       {{fkey::f10, "f10_proj"}, {fkey::f11, "f11_stock"}, {fkey::f12, "f12_batch"}},
                       "f2_dispmode"},
                      mode),
        required_(required) {
    // Both keys are padded to full width because fill compares them by fixed length; a shorter
    // text would match no row.
    std::snprintf(stock_key_, sizeof stock_key_, "%-22.22s", stock_key);
    std::snprintf(project_, sizeof project_, "%-20.20s", project);
    // The stock row must be read first, as the quantity format is made from it.
    ReadStockItem(stock_key_, &stock_);
    format_ = SummaryQuantityFormat(&stock_);
  }

  // The sum of the last fill over all the item's batches, whatever the display mode or page.
  double reserved() const { return reserved_; }
  double required() const { return required_; }
  const std::string& format() const { return format_; }

 private:
  // Mode E withholds changes without asking for the project's authority.
  bool changes_offered() override { return mode_ != 'E' && CheckReservingProject(project_); }
  void show_header() override {
    // Until the first fill the header carries the general text, afterwards the name of the display
    // mode.
    putfield(kBatchesForm, "stock_code", stock_key_, "project_code", project_, "disp_mode",
             filled_ ? fmsg(kDisplayModes[display_mode_ - 1], 0) : fmsg("all_batches", 0), 0);
    if (required_ > 0) putfield(kBatchesForm, "tot_p_req", QuantityText(format_, required_).c_str(), 0);
  }
  int fill(int first) override;
  void own_key() override {
    // Steps 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1. The listing restarts at its first line
    // because another mode lists other batches.
    display_mode_ = display_mode_ % 3 + 1;
    first_ = 1;
  }
  void add() override { entry("", ""); }
  void modify(int line) override {
    entry(line_keys_[line].substr(0, 6).c_str(), line_texts_[line].c_str());
  }
  void remove(int line) override {
    // 22 characters of stock key and 6 of sequence make the 28 of the queue key.
    const std::string queue_key = std::string(stock_key_) + line_keys_[line].substr(0, 6);
    ShowFailure(FreeBatchReservation(-1, queue_key.c_str(), project_));
  }
  void navigate(int key, int line) override {
    if (key == fkey::f10) ProjectReservationSummary(project_, mode_);
    if (key == fkey::f11) StockReservationSummary(stock_key_, mode_);
    if (key == fkey::f12)
      BatchReservationSummary((std::string(stock_key_) + line_keys_[line].substr(0, 6)).c_str(), mode_);
  }
  // The arrays are local copies, so nothing done to them during the entry reaches the screen's own
  // keys.
  void entry(const char* sequence_text, const char* batch_text) {
    char project[21], stock_key[23], sequence[7], batch[11];
    std::snprintf(project, sizeof project, "%s", project_);
    std::snprintf(stock_key, sizeof stock_key, "%s", stock_key_);
    std::snprintf(sequence, sizeof sequence, "%s", sequence_text);
    std::snprintf(batch, sizeof batch, "%s", batch_text);
    ReservationEntry("res_btch_qty", project, stock_key, sequence, batch, format_.c_str());
  }

  char stock_key_[23];
  char project_[21];
  double required_;
  stock_rec stock_{};
  std::string format_;
  // Runs from 1 to 3; kDisplayModes is indexed with one less.
  int display_mode_ = 1;
  bool filled_ = false;
  double reserved_ = 0;
};

// Every queue record of the item: what the project and others hold on it
// and its free stock; listed by the display mode. Every record adds the
// project's share to its reservation of the item.
int BatchesSummary::fill(int first) {
  // Screen and line keys are emptied first, so a shorter page leaves no lines of the last one to
  // be picked.
  for (const char* field : {"batch_num", "p_res", "o_res", "free", "last_modified"}) clearsub(kBatchesForm, field);
  for (int i = 0; i < kLines; ++i) line_keys_[i].clear(), line_texts_[i].clear();
  popup(fmsg("reading_data", 0), nullptr);
  PathTable queue(buildpath("STFILESDD", "stque.m"), 0);
  const int reservations = ReservationRows();
  double total_free = 0;
  reserved_ = 0;
  int listed = 0;
  char key[121];
  // The stock key is only the first 22 of a queue key's 28 characters, so this read just sets the
  // place from which the next reads go on. Not finding it does not end the listing; a failed read
  // does.
  std::snprintf(key, sizeof key, "%s", stock_key_);
  // A table that fails ends the list where it stands, and says so.
  int status = queue.handle() >= 0 ? ARead(queue.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0)
                                   : dbstatus::missing;
  stque_rec record{};
  while (queue.handle() >= 0 && !read_failed(status) &&
         (status = ARead(queue.handle(), readmode::next, key, 1, lockflag::none, &record, sizeof record)) >= 0 &&
         std::strncmp(record.queue_key, stock_key_, 22) == 0) {
    // Counted before the display mode is applied, so the total covers batches that are not listed.
    total_free += record.qty_free;
    double own = 0, others = 0;
    std::string modified;
    char row_key[121];
    // The same walk on the reservation rows, by the 28 characters they share with the batch.
    std::snprintf(row_key, sizeof row_key, "%.28s", record.queue_key);
    int found = reservations >= 0 ? ARead(reservations, readmode::exact, row_key, 1, lockflag::none, nullptr, 0)
                                  : dbstatus::missing;
    stresrv_rec row{};
    while (reservations >= 0 && !read_failed(found) &&
           (found = ARead(reservations, readmode::next, row_key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
           std::strncmp(row.queue_key, record.queue_key, 28) == 0) {
      if (std::strncmp(row.project_code, project_, 20) != 0) {
        others += row.reserved_qty;
        continue;
      }
      // Assigned rather than added, because queue key and project together are the row's key and a
      // batch has one row for the project.
      own = row.reserved_qty;
      char date[16] = "";
      if (row.change_day != 0) datconv(date, row.change_day);
      modified = std::string(date) + " " + std::string(row.change_time);
    }
    // The inner failure is passed to status, so that it ends the list and is reported after the
    // loop like one of the queue table.
    if (read_failed(found)) {
      status = found;
      break;
    }
    reserved_ += own;
    const bool list = display_mode_ == 1 ? record.qty_remaining > 0
                      : display_mode_ == 2 ? own > 0
                                           : record.qty_free > 0;
    if (!list || ++listed < first || listed >= first + kLines) continue;
    const int line = listed - first;
    char batch[11];
    std::snprintf(batch, sizeof batch, "%.10s", record.batch);
    // The sequence starts at character 22, right after the stock key.
    line_keys_[line] = std::string(record.queue_key + 22, 6) + batch;
    line_texts_[line] = batch;
    // Screen lines count from 1, line_keys_ from 0.
    putarray(kBatchesForm, "batch_num", line + 1, batch, "p_res", line + 1, QuantityText(format_, own).c_str(),
             "o_res", line + 1, QuantityText(format_, others).c_str(), "free", line + 1,
             QuantityText(format_, record.qty_free).c_str(), "last_modified", line + 1, modified.c_str(), 0);
  }
  // Every way out of the loop passes here, so the reading message is taken down after a failure
  // too.
  popdown();
  StockReadFailed(status);
  filled_ = true;
  putfield(kBatchesForm, "tot_p_res", QuantityText(format_, reserved_).c_str(), "tot_free",
           QuantityText(format_, total_free).c_str(), "disp_mode", fmsg(kDisplayModes[display_mode_ - 1], 0), 0);
  return listed;
}

constexpr const char* kBatchForm = "batch_summary";

// The batch is fixed and the lines are projects, each line's key being the project code. The queue
// record is read once, in the constructor; later entries and removals adjust free_ on the screen
// instead of reading it again.
class BatchSummary : public SummaryScreen {
 public:
  BatchSummary(const char* queue_key, char mode)
      : SummaryScreen({kBatchForm, "project_code", "S20", "no_batch_res", "no_proj_sel",
                       {{fkey::f10, "f10_proj"}, {fkey::f11, "f11_stock"}, {fkey::f12, "f12_projstock"}}},
                      mode) {
    std::snprintf(queue_key_, sizeof queue_key_, "%-28.28s", queue_key);
    std::snprintf(stock_key_, sizeof stock_key_, "%.22s", queue_key_);
    ReadStockItem(stock_key_, &stock_);
    format_ = SummaryQuantityFormat(&stock_);
    char key[121];
    std::snprintf(key, sizeof key, "%s", queue_key_);
    // A record gone shows no free stock; one that cannot be read says so.
    if (!FileRead(kStqueFile, 1, "D", 1, key, lockflag::none, &record_, 0)) StockReadFailed(*Geterrcode());
    free_ = record_.qty_free;
  }

 private:
  void show_header() override {
    int status = 0;
    char batch[11];
    std::snprintf(batch, sizeof batch, "%.10s", record_.batch);
    // Asked anew with each header, unlike the free quantity; a failure is shown and the header is
    // still filled.
    const double allocated = BatchAllocatedQty(queue_key_, &status);
    if (status != 0) ShowReservationMessage(status);
    putfield(kBatchForm, "stock_code", stock_key_, "stk_desc", stock_.description, "batch_num", batch, "free",
             QuantityText(format_, free_).c_str(), "alloc_sales", QuantityText(format_, allocated).c_str(), 0);
  }
  int fill(int first) override;
  // What the entry returns comes off the free stock: with 8 free, a returned 3 leaves 5.
  void add() override { free_ -= entry(""); }
  void modify(int line) override {
    // Each line is another project, so the authority is checked for the line picked and not once
    // for the screen.
    if (CheckReservingProject(line_keys_[line].c_str())) free_ -= entry(line_keys_[line].c_str());
  }
  void remove(int line) override {
    if (!CheckReservingProject(line_keys_[line].c_str())) return;
    int status = 0;
    // Read before the reservation is freed, because afterwards the row that holds the quantity is
    // gone.
    const double held = BatchProjectReserved(line_keys_[line].c_str(), queue_key_, &status);
    if (status != 0) ShowReservationMessage(status);
    const int result = FreeBatchReservation(-1, queue_key_, line_keys_[line].c_str());
    // Only a freed reservation returns to the free stock: 4 free and 6 held give 10. A refusal
    // leaves the figure alone.
    if (result == reservation_code::ok) free_ += held;
    ShowFailure(result);
  }
  void navigate(int key, int line) override {
    if (key == fkey::f10) ProjectReservationSummary(line_keys_[line].c_str(), mode_);
    if (key == fkey::f11) StockReservationSummary(stock_key_, mode_);
    double reserved = 0;
    // A required quantity of 0 opens the batches without the comparison at the end; the total
    // handed back is not used.
    if (key == fkey::f12) ProjectStockBatchSummary(stock_key_, line_keys_[line].c_str(), 0, &reserved, mode_);
  }
  double entry(const char* project_code) {
    char project[21], stock_key[23], sequence[7], batch[11];
    std::snprintf(project, sizeof project, "%s", project_code);
    std::snprintf(stock_key, sizeof stock_key, "%s", stock_key_);
    // Character 22 onward of the queue key is the batch's sequence.
    std::snprintf(sequence, sizeof sequence, "%.6s", queue_key_ + 22);
    std::snprintf(batch, sizeof batch, "%.10s", record_.batch);
    return ReservationEntry("res_btch_qty", project, stock_key, sequence, batch, format_.c_str());
  }

  char queue_key_[29];
  char stock_key_[23];
  stock_rec stock_{};
  stque_rec record_{};
  std::string format_;
  double free_ = 0;
};

// The projects holding the batch, each with its description and share.
int BatchSummary::fill(int first) {
  for (const char* field : {"project_code", "prj_desc", "p_res"}) clearsub(kBatchForm, field);
  for (int i = 0; i < kLines; ++i) line_keys_[i].clear(), line_texts_[i].clear();
  popup(fmsg("reading_data", 0), nullptr);
  const int handle = ReservationRows();
  int count = 0;
  char key[121];
  std::snprintf(key, sizeof key, "%s", queue_key_);
  int status = handle >= 0 ? ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0) : dbstatus::missing;
  stresrv_rec row{};
  while (handle >= 0 && !read_failed(status) &&
         (status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
         std::strncmp(row.queue_key, queue_key_, 28) == 0) {
    // Every project is counted before the page is applied, so the result covers all of them.
    if (++count < first || count >= first + kLines) continue;
    const int line = count - first;
    // Taken by length, so the code keeps its trailing blanks and needs no terminator in the
    // record.
    const std::string project(row.project_code, 20);
    line_keys_[line] = line_texts_[line] = project;
    putarray(kBatchForm, "project_code", line + 1, project.c_str(), "prj_desc", line + 1,
             ProjectDescription(project.c_str()).c_str(), "p_res", line + 1,
             QuantityText(format_, row.reserved_qty).c_str(), 0);
  }
  popdown();
  StockReadFailed(status);
  return count;
}

}  // namespace

// *reserved is written only after the screen has run; with summaries not in use it keeps what the
// caller put there. A difference from the required quantity is shown to the operator but does not
// change the result.
int ProjectStockBatchSummary(const char* stock_key, const char* project_code, double required, double* reserved,
                             char mode) {
  const ScopedApp app("st", "st_reserve_stock");
  if (!SummariesInUse()) return reservation_code::not_installed;
  BatchesSummary screen(stock_key, project_code, required, mode);
  screen.run();
  *reserved = screen.reserved();
  // A required quantity of 0 means that none was asked for, so nothing is compared.
  if (required != 0 && required != *reserved)
    StockShow("incorrect_qty", QuantityValue(screen.format(), *reserved).c_str(),
              QuantityValue(screen.format(), required).c_str());
  return reservation_code::ok;
}

void BatchReservationSummary(const char* queue_key, char mode) {
  const ScopedApp app("st", "st_reserve_stock");
  if (!SummariesInUse()) return;
  BatchSummary(queue_key, mode).run();
}
