// The summary of the projects holding one stock item.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/work_table.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/reservations/reservation_entry.h"
#include "src/stock/reservations/reservation_summaries.h"
#include "src/stock/reservations/summary_frame.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"

namespace {

// Shows how much of one stock item each project has reserved, and lets the user add, change or
// remove those reservations. The constructor copies the item's reservation rows into a work table
// in project order, and fill adds them up to one line per project. SummaryScreen::run drives the
// screen: after a change it calls rebuild, show_header and fill in turn, so between changes the
// page shows a snapshot. line_keys_, set by fill, tells the other methods which project the line
// under the cursor stands for.
constexpr const char* kSummaryForm = "stk_summary";

// The item's reservation rows copied into the work table with the key
// stock key, project, queue sequence, so that one project's rows are
// adjacent; the count copied.
int CollectStockReservations(const char* stock_key, int work) {
  const int handle = ReservationRows();
  if (handle < 0 || work < 0) return 0;
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  // This read only sets the position at the start of the item's keys and delivers no row, so its
  // status matters only when it is a real failure. The loop's next reads fetch the rows and stop
  // at the first one whose 22 characters of stock key differ.
  int status = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  stresrv_rec row{};
  int copied = 0;
  while (!read_failed(status) && (status = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
         std::strncmp(row.queue_key, stock_key, 22) == 0) {
    stresrv_rec copy = row;
    // The text runs on from queue_key into project_code, hence the two sizes added. The project
    // now stands at offset 22, where fill looks for it, and the sequence moves behind it, which
    // keeps the rows of one project's batches apart.
    std::snprintf(copy.queue_key, sizeof copy.queue_key + sizeof copy.project_code, "%.22s%.20s%.6s",
                  row.queue_key, row.project_code, row.queue_key + 22);
    if (AWrite(work, &copy, sizeof copy, 0) >= 0) ++copied;
  }
  // The summary shows what was read, and says that the rest could not be.
  StockReadFailed(status);
  return copied;
}

class StockSummary : public SummaryScreen {
 public:
  StockSummary(const char* stock_key, char mode)
      : SummaryScreen({kSummaryForm, "project_code", "S20", "no_stock_res", "no_proj_sel",
                       {{fkey::f10, "f10_proj"}, {fkey::f12, "f12_projstock"}}},
                      mode) {
    // The key is padded to its 22 characters first, because the read of the item and the
    // comparison of the reservation rows both use it. The format in turn needs the item's row for
    // its decimals.
    std::snprintf(stock_key_, sizeof stock_key_, "%-22.22s", stock_key);
    ReadStockItem(stock_key_, &stock_);
    format_ = SummaryQuantityFormat(&stock_);
    // run() rebuilds only after a change, so the first copy of the rows has to be made here.
    rebuild();
  }

 private:
  void rebuild() override {
    // emplace destroys the former work table before it makes the new one, so rows from before a
    // change are not added up a second time.
    work_.emplace(static_cast<int>(sizeof(stresrv_rec)), 50);
    CollectStockReservations(stock_key_, work_->handle());
  }
  void show_header() override {
    double allocated = 0;
    const double free = SummaryFreeStock(stock_, stock_key_, &allocated, nullptr);
    putfield(kSummaryForm, "stock_code", stock_key_, "stk_desc", stock_.description, "free",
             QuantityText(format_, free).c_str(), "alloc_sales", QuantityText(format_, allocated).c_str(), 0);
  }
  int fill(int first) override;
  void add() override { entry(""); }
  void modify(int line) override {
    if (CheckReservingProject(line_keys_[line].c_str())) entry(line_keys_[line].c_str());
  }
  void remove(int line) override {
    if (!CheckReservingProject(line_keys_[line].c_str())) return;
    double reserved = 0;
    // A reserved quantity of 0 for the whole item is how the project's reservation is removed.
    // Only a failure is told; on success the line is gone when run() has rebuilt the page.
    const int result = ReserveProjectStock(line_keys_[line].c_str(), stock_key_, 0, &reserved, 1);
    if (result != reservation_code::ok) ShowReservationMessage(result);
  }
  void navigate(int key, int line) override {
    if (key == fkey::f10) ProjectReservationSummary(line_keys_[line].c_str(), mode_);
    double reserved = 0;
    if (key == fkey::f12) ProjectStockBatchSummary(stock_key_, line_keys_[line].c_str(), 0, &reserved, mode_);
  }
  void entry(const char* project_code) {
    // The entry gets copies, so stock_key_ keeps its value whatever happens to them. Sequence and
    // batch go in empty, as a line of this summary stands for the whole item and not for one
    // batch.
    char project[21], stock_key[23], sequence[7] = "", batch[11] = "";
    std::snprintf(project, sizeof project, "%s", project_code);
    std::snprintf(stock_key, sizeof stock_key, "%s", stock_key_);
    ReservationEntry("res_quantity", project, stock_key, sequence, batch, format_.c_str());
  }

  char stock_key_[23];
  stock_rec stock_{};
  std::string format_;
  std::optional<WorkTable> work_;
};

// A row of another project starts a new line with that project's share.
int StockSummary::fill(int first) {
  for (const char* field : {"project_code", "prj_desc", "p_res"}) clearsub(kSummaryForm, field);
  for (int i = 0; i < kLines; ++i) line_keys_[i].clear(), line_texts_[i].clear();
  char key[121] = {};
  stresrv_rec row{};
  int projects = 0;
  std::string project, description;
  double share = 0;
  for (int mode = readmode::first; work_ && ARead(work_->handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    const std::string code(row.queue_key + 22, 20);
    // code has 20 characters and project starts empty, so the first row starts a line too.
    if (code != project) {
      project = code;
      ++projects;
      share = 0;
      if (projects >= first && projects < first + kLines) {
        description = ProjectDescription(code.c_str());
        line_keys_[projects - first] = line_texts_[projects - first] = code;
      }
    }
    share += row.reserved_qty;
    if (projects < first || projects >= first + kLines) continue;
    // The line is written again for each row of its project with the share so far: rows of 5 and 3
    // put 5 and then 8, and the last one stands.
    const int line = projects - first + 1;
    putarray(kSummaryForm, "project_code", line, project.c_str(), "prj_desc", line, description.c_str(), "p_res", line,
             QuantityText(format_, share).c_str(), 0);
  }
  return projects;
}

}  // namespace

void StockReservationSummary(const char* stock_key, char mode) {
  const ScopedApp app("st", "st_reserve_stock");
  if (!SummariesInUse()) return;
  // The screen object lives until run() returns, and run() opens a summary the user moves on to
  // from inside itself, so this screen's work table and the application set above last until that
  // one is closed.
  StockSummary(stock_key, mode).run();
}
