// The summary of the stock items reserved for one project.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/work_table.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/core/output/messages.h"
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

// Lists the stock items one project holds reserved, a line to an item, with the project's share,
// the free stock and what others hold. The project's reservation rows are first copied into a work
// table, which fill then reads item by item, adding up the rows of each and showing the page asked
// for. The keys fill leaves in line_keys_ are what changing, removing and navigating work on, so a
// page has to be filled before a line is acted on. The table is a copy: a changed reservation
// appears in it only after a rebuild.
constexpr const char* kProjectSummaryForm = "prj_summary";

// The project's reservation rows copied into the work table as they are,
// so that one item's rows are adjacent; the count copied.
int CollectProjectReservations(const char* project, int work) {
  const int handle = ReservationRows();
  if (handle < 0 || work < 0) return 0;
  popup(fmsg("reading_data", 0), nullptr);
  char key[121];
  // Padded to the full 20 characters, so that a short code is looked up as a whole field and not
  // as the beginning of a longer one.
  std::snprintf(key, sizeof key, "%-20.20s", project);
  stresrv_rec row{};
  int copied = 0;
  int status = ARead(handle, readmode::exact, key, 2, lockflag::none, &row, sizeof row);
  // No row has the bare project code as its whole key, or none was found under it, so the next
  // read moves on to the first row behind it.
  if (status == dbstatus::missing) status = ARead(handle, readmode::next, key, 2, lockflag::none, &row, sizeof row);
  // The rows come in project order, so the first row of another project ends the copy, as does a
  // negative status.
  for (; status >= 0 && std::strncmp(row.project_code, project, 20) == 0;
       status = ARead(handle, readmode::next, key, 2, lockflag::none, &row, sizeof row))
    if (AWrite(work, &row, sizeof row, 0) >= 0) ++copied;
  popdown();
  // The summary shows what was read, and says that the rest could not be.
  StockReadFailed(status);
  return copied;
}

class ProjectSummary : public SummaryScreen {
 public:
  ProjectSummary(const char* project, char mode)
      : SummaryScreen({kProjectSummaryForm, "stock_code", "S22", "no_proj_res", "no_stock_sel",
                       {{fkey::f11, "f11_stock"}, {fkey::f12, "f12_projstock"}}},
                      mode),
        format_(SummaryQuantityFormat(nullptr)) {
    std::snprintf(project_, sizeof project_, "%-20.20s", project);
    // Within the constructor this call runs the class's own rebuild; work_ already exists, empty,
    // because members are initialised before the body.
    rebuild();
  }

 private:
  bool changes_offered() override { return mode_ != 'E' && CheckReservingProject(project_); }
  void rebuild() override {
    // Replacing the table drops the former copy, so a rebuild starts from no rows and counts
    // nothing twice.
    work_.emplace(static_cast<int>(sizeof(stresrv_rec)), 50);
    CollectProjectReservations(project_, work_->handle());
  }
  void show_header() override {
    putfield(kProjectSummaryForm, "project_code", project_, "prj_desc", ProjectDescription(project_).c_str(), 0);
  }
  int fill(int first) override;
  void add() override { entry(""); }
  void modify(int line) override { entry(line_keys_[line].c_str()); }
  void remove(int line) override {
    double reserved = 0;
    // Reserving a quantity of 0 gives up all the project holds of the item.
    const int result = ReserveProjectStock(project_, line_keys_[line].c_str(), 0, &reserved, 1);
    if (result != reservation_code::ok) ShowReservationMessage(result);
  }
  // The summary opened gets the same mode, so an enquiry stays an enquiry. The reserved total F12
  // hands back is not used here.
  void navigate(int key, int line) override {
    if (key == fkey::f11) StockReservationSummary(line_keys_[line].c_str(), mode_);
    double reserved = 0;
    if (key == fkey::f12) ProjectStockBatchSummary(line_keys_[line].c_str(), project_, 0, &reserved, mode_);
  }
  // The entry writes into its buffers, so it gets local copies. Sequence and batch go in empty,
  // and an empty item makes the entry ask for one.
  void entry(const char* item) {
    char project[21], stock_key[23], sequence[7] = "", batch[11] = "";
    std::snprintf(project, sizeof project, "%s", project_);
    std::snprintf(stock_key, sizeof stock_key, "%s", item);
    stock_rec stock{};
    const bool read = *item && ReadStockItem(item, &stock);
    ReservationEntry("res_quantity", project, stock_key, sequence, batch,
                     SummaryQuantityFormat(read ? &stock : nullptr).c_str());
  }

  char project_[21];
  std::string format_;
  std::optional<WorkTable> work_;
};

// A row of another item starts a new line with the project's share; the
// line shows the item's free stock and what others hold.
int ProjectSummary::fill(int first) {
  // The columns are cleared first, since a page with fewer items than the last would leave old
  // lines standing below.
  for (const char* field : {"stock_code", "stk_desc", "free", "p_res", "o_res"}) clearsub(kProjectSummaryForm, field);
  for (int i = 0; i < kLines; ++i) line_keys_[i].clear(), line_texts_[i].clear();
  popup(fmsg("sorting_data", 0), nullptr);
  char key[121] = {};
  stresrv_rec row{};
  int items = 0;
  std::string item;
  double share = 0, reserved = 0, free = 0;
  stock_rec stock{};
  std::string format = format_;
  for (int mode = readmode::first; work_ && ARead(work_->handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    const std::string stock_key(row.queue_key, 22);
    // The item starts out empty and a key here has 22 characters, so the first row opens a line
    // too. The test relies on the rows of one item being adjacent.
    if (stock_key != item) {
      item = stock_key;
      ++items;
      share = 0;
      if (items >= first && items < first + kLines) {
        ReadStockItem(stock_key.c_str(), &stock);
        free = SummaryFreeStock(stock, stock_key.c_str(), nullptr, &reserved);
        format = SummaryQuantityFormat(&stock);
        line_keys_[items - first] = line_texts_[items - first] = stock_key;
      }
    }
    share += row.reserved_qty;
    if (items < first || items >= first + kLines) continue;
    const int line = items - first + 1;
    // The line is written again for each row of the item, and the last one leaves the full
    // figures. With 12 reserved in all and project rows of 5 and 3, it shows 5 and 7, then 8 and
    // 4.
    putarray(kProjectSummaryForm, "stock_code", line, item.c_str(), "stk_desc", line, stock.description, "free", line,
             QuantityText(format, free).c_str(), "p_res", line, QuantityText(format, share).c_str(), "o_res", line,
             QuantityText(format, reserved - share).c_str(), 0);
  }
  popdown();
  // Counts the items outside the page as well, which is why the loop reads on past the last line
  // shown.
  return items;
}

}  // namespace

void ProjectReservationSummary(const char* project_code, char mode) {
  const ScopedApp app("st", "st_reserve_stock");
  if (!SummariesInUse()) return;
  ProjectSummary(project_code, mode).run();
}
