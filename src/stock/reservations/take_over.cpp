// The take-over dialog of the reservation entry.
#include "src/stock/reservations/take_over.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/work_table.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/reservations/summary_frame.h"
#include "src/stock/stock_app.h"

namespace {

// Lets the user cover an increase of one project's reservation from free stock and from what other
// projects hold of the same item or batch. collect puts those holdings into a work table, one row
// per project, and the dialog in run pages over it while load_page and save_page carry the typed
// amounts out of and back into the rows. On F9, checked compares the amounts with the limits and
// the increase, and apply makes the changes within one transaction. The work table holds the truth
// for the pages not on screen, so a page must be saved before another is loaded.
constexpr const char* kTakeOverForm = "res_take_over";
// The size of a page and of the arrays behind it; the test for F6 in run counts on ten as well,
// with its 9.
constexpr int kLines = 10;

#pragma pack(push, 1)
// One other project's reservation, with what the user takes from it.
struct take_over_rec {
  // The project starts at offset 28 in both forms, as the six dashes fill the place of the queue
  // sequence (22 + 6), so project_of needs no case of its own.
  char key[49];        // batch: queue key and project; item: stock key, "------", project
  char pad_49[1];
  double reserved;     // on the item: summed over its batches
  double to_take;
  // Used by changes only when batches is 1, because then it names the single queue record that the
  // project holds.
  char sequence[10];   // the queue sequence of its first row met
  int batches;         // rows added up
};
#pragma pack(pop)
// The work table stores the record as raw bytes, so the layout is pinned: 49 + 1 = 50, then two
// doubles up to 66, ten characters up to 76 and an int up to 80.
static_assert(sizeof(take_over_rec) == 80);
static_assert(offsetof(take_over_rec, reserved) == 50);
static_assert(offsetof(take_over_rec, to_take) == 58);
static_assert(offsetof(take_over_rec, sequence) == 66);
static_assert(offsetof(take_over_rec, batches) == 76);

class TakeOver {
 public:
  // The scope is copied with its pointers, not with the texts behind them, so the caller's strings
  // must last until run returns.
  TakeOver(const take_over_scope& scope, double increase)
      : scope_(scope), increase_(increase), work_(sizeof(take_over_rec), 48) {}

  int run();

 private:
  // On the item the batch is left out of the key, which makes the batches of one project meet in
  // the same row. The project is padded to 20 characters so that equal projects give equal keys.
  std::string work_key(const char* project) const {
    char key[49];
    if (scope_.queue_key)
      std::snprintf(key, sizeof key, "%.28s%-20.20s", scope_.queue_key, project);
    else
      std::snprintf(key, sizeof key, "%.22s------%-20.20s", scope_.stock_key, project);
    return key;
  }
  const char* project_of(const take_over_rec& row) const { return row.key + 28; }
  double rounded(double quantity) const { return QuantityRounded(scope_.format, quantity); }
  bool collect();
  int count() const;
  void load_page();
  void save_page();
  bool checked();
  int apply();
  int changes();

  take_over_scope scope_;
  double increase_;
  WorkTable work_;
  double available_ = 0;
  double from_free_ = 0;
  int first_ = 1;
  char from_free_text_[21] = {};
  char steal_[kLines][13] = {};
  // An empty key marks a line without a row. Such a line gets no input field and is not saved, so
  // old text left in its steal_ entry does no harm.
  std::string page_keys_[kLines];
};

// Other projects' reservations of the batch or item that the user may
// take, one work row each.
bool TakeOver::collect() {
  PathTable reservations(buildpath("STFILESDD", stresrv_table), 0);
  if (reservations.handle() < 0) return false;
  // The prefix decides what is read: 28 characters keep to one batch, 22 take in every batch of
  // the item.
  const std::string prefix = scope_.queue_key ? std::string(scope_.queue_key, 28) : std::string(scope_.stock_key, 22);
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  int status = ARead(reservations.handle(), readmode::exact, key, 1, lockflag::none, nullptr, 0);
  stresrv_rec row{};
  while (!read_failed(status) &&
         (status = ARead(reservations.handle(), readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
         std::strncmp(row.queue_key, prefix.c_str(), prefix.size()) == 0) {
    char project[21];
    std::snprintf(project, sizeof project, "%.20s", row.project_code);
    // The entry's own project cannot take from itself, and projects the user may not reserve for
    // stay out of both the list and available_.
    if (std::strncmp(project, scope_.project, 20) == 0 || !ProjectMayUseReservations(project)) continue;
    available_ += row.reserved_qty;
    char work_key_text[121];
    std::snprintf(work_key_text, sizeof work_key_text, "%s", work_key(project).c_str());
    take_over_rec taken{};
    // A row already there means a further batch of the same project. Batches 000001 with 4 and
    // 000003 with 6 become one row with reserved 10, batches 2 and sequence 000001.
    if (ARead(work_.handle(), readmode::exact, work_key_text, 1, lockflag::lock, &taken, sizeof taken) >= 0) {
      taken.reserved += row.reserved_qty;
      ++taken.batches;
      if (!row_changed(ARewrite(work_.handle(), &taken, sizeof taken, 1), "work row of the take-over")) return false;
      continue;
    }
    std::snprintf(taken.key, sizeof taken.key, "%.48s", work_key_text);
    taken.reserved = row.reserved_qty;
    std::snprintf(taken.sequence, sizeof taken.sequence, "%.6s", row.queue_key + 22);
    taken.batches = 1;
    if (!row_changed(AWrite(work_.handle(), &taken, sizeof taken, 0), "work row of the take-over")) return false;
  }
  // A read that broke off makes the whole collection fail, since a part of the rows would show too
  // little to take.
  return !StockReadFailed(status);
}

int TakeOver::count() const {
  int rows = 0;
  char key[121] = {};
  take_over_rec row{};
  for (int mode = readmode::first; ARead(work_.handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    ++rows;
  // The number stays the same for the whole dialog, as later steps only rewrite rows. run can
  // therefore count once and page by the result.
  return rows;
}

// The page from its first line: each line the project, what it holds and
// what the user takes from it.
void TakeOver::load_page() {
  clearsub(kTakeOverForm, "project_code");
  clearsub(kTakeOverForm, "p_res");
  clearsub(kTakeOverForm, "steal");
  char key[121] = {};
  take_over_rec row{};
  int number = 0;
  for (int mode = readmode::first; ARead(work_.handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    if (++number < first_) continue;
    const int line = number - first_;
    if (line >= kLines) break;
    page_keys_[line] = std::string(row.key, 48);
    // An amount of zero is shown as an empty field, which save_page reads back as 0.
    if (row.to_take != 0)
      std::snprintf(steal_[line], sizeof steal_[line], "%.12s",
                    QuantityValue(scope_.format, row.to_take).c_str());
    else
      steal_[line][0] = '\0';
    char project[21];
    std::snprintf(project, sizeof project, "%.20s", project_of(row));
    putarray(kTakeOverForm, "project_code", line + 1, project, "p_res", line + 1,
             QuantityText(scope_.format, row.reserved).c_str(), "steal", line + 1, steal_[line], 0);
  }
  for (int line = std::max(0, number - first_ + 1); line < kLines; ++line) page_keys_[line].clear();
}

// Each line's "to take" back into its row.
void TakeOver::save_page() {
  for (int line = 0; line < kLines; ++line) {
    if (page_keys_[line].empty()) continue;
    char key[121];
    std::snprintf(key, sizeof key, "%s", page_keys_[line].c_str());
    take_over_rec row{};
    if (ARead(work_.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row) < 0) continue;
    // atof gives 0 for an empty field, so a line the user left blank takes nothing.
    row.to_take = std::atof(steal_[line]);
    row_changed(ARewrite(work_.handle(), &row, sizeof row, 1), "work row of the take-over");
  }
}

// The checks of F9, each failure shown.
bool TakeOver::checked() {
  from_free_ = std::atof(from_free_text_);
  // A negative quantity would pass the total while giving back to free
  // stock, or keeping from the project, what the entry reserves.
  if (from_free_ < 0) {
    StockShow("strs_invalidqty");
    return false;
  }
  if (rounded(from_free_) > rounded(scope_.free)) {
    StockShow("strs_insuff_free");
    return false;
  }
  // The amounts of the page on screen exist only in steal_ until now. They must be in their rows
  // before the loop below, which checks the rows of every page.
  save_page();
  double taken = 0;
  char key[121] = {};
  take_over_rec row{};
  for (int mode = readmode::first; ARead(work_.handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    if (row.to_take < 0) {
      StockShow("strs_invalidqty");
      return false;
    }
    if (rounded(row.to_take) > rounded(row.reserved)) {
      char project[21];
      std::snprintf(project, sizeof project, "%.20s", project_of(row));
      StockShow("qty_exceeds_proj", project);
      return false;
    }
    taken += row.to_take;
  }
  // The parts must add up to the increase exactly, at the decimals shown: for 10, 4 from free
  // stock and 3 from each of two projects pass, while 4 and 3 alone end in "bad_total".
  if (rounded(from_free_ + taken) != rounded(increase_)) {
    StockShow("bad_total", QuantityValue(scope_.format, from_free_ + taken).c_str(),
              QuantityValue(scope_.format, increase_).c_str());
    return false;
  }
  return true;
}

// The changes of the take-over stand together: one that fails undoes
// those made before it, so that nothing taken from the other projects is
// lost to the entry's project. Where an automatic reservation found only
// uninspected stock left, the operator is asked once the transaction is
// over, and on F9 the changes are made again, taking it.
int TakeOver::apply() {
  // Declared outside the loop so that the operator's answer is still in force when the changes are
  // made a second time.
  UninspectedAnswer uninspected;
  for (;;) {
    int result;
    bool own = false;
    {
      TransactionScope together;
      // Kept in a variable because the scope has ended when it is needed. The question is put only
      // if the transaction was this one's own; otherwise an outer one would still be open while
      // the operator thinks.
      own = together.owns();
      result = changes();
      if (result != reservation_code::ok)
        together.fail("the reservations taken over could not all be changed");
      else if (!together.commit())
        result = reservation_code::reservation_busy;
    }
    if (own && uninspected.asked_for() && uninspected.ask()) continue;
    return result;
  }
}

// The other projects give up what is taken from them, first to last; then
// the entry's project gets what it held, the free part and all taken.
int TakeOver::changes() {
  char key[121] = {};
  take_over_rec row{};
  double taken = 0;
  for (int mode = readmode::first; ARead(work_.handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next) {
    if (row.to_take <= 0) continue;
    taken += row.to_take;
    char project[21];
    std::snprintf(project, sizeof project, "%.20s", project_of(row));
    // Taking 4 of 10 leaves 6, and taking everything leaves 0.
    const double rest = rounded(row.reserved - row.to_take);
    int result;
    if (scope_.queue_key) {
      result = SetBatchReservation(-1, scope_.queue_key, project, rest);
    } else if (row.batches == 1) {
      char queue_key[29];
      std::snprintf(queue_key, sizeof queue_key, "%.22s%.6s", scope_.stock_key, row.sequence);
      result = SetBatchReservation(-1, queue_key, project, rest);
    } else {
      double reserved = 0;
      result = ReserveProjectStock(project, scope_.stock_key, rest, &reserved, 1);
    }
    if (result != reservation_code::ok) return result;
  }
  // A project that held 5 and gets 4 from free stock and 6 from others is set to 15.
  const double wanted = rounded(scope_.held + from_free_ + taken);
  if (scope_.queue_key) return SetBatchReservation(-1, scope_.queue_key, scope_.project, wanted);
  double reserved = 0;
  return ReserveProjectStock(scope_.project, scope_.stock_key, wanted, &reserved, 1);
}

int TakeOver::run() {
  if (work_.handle() < 0) {
    StockShow("bad_work_file");
    return -1;
  }
  if (!collect()) {
    ShowReservationMessage(reservation_code::reservation_busy);
    return reservation_code::reservation_busy;
  }
  // Refused before the form opens: an increase of 20 cannot be met by 5 free and 10 held by
  // others.
  if (rounded(increase_) > rounded(scope_.free + available_)) {
    StockShow("qty_exceeds_avail");
    return -1;
  }
  const int rows = count();
  if (rows == 0) {
    // Nobody's reservation may be taken: the increase comes from free stock.
    from_free_ = increase_;
    const int result = apply();
    ShowReservationMessage(result);
    return result;
  }
  openform(kTakeOverForm);
  // Free stock is proposed first: with 4 free and an increase of 10 the field starts at 4, and the
  // user finds the other 6 on the project lines.
  from_free_ = std::min(scope_.free, increase_);
  std::snprintf(from_free_text_, sizeof from_free_text_, "%.20s",
                QuantityValue(scope_.format, from_free_).c_str());
  putfield(kTakeOverForm, "extra", QuantityText(scope_.format, increase_).c_str(), "free_title", fmsg("free_stock_title", 0),
           "res_from_free", from_free_text_, 0);
  load_page();
  // Stands when the user leaves with F1, and tells the caller that nothing was changed.
  int result = -1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f6, 1, fkey::f7, 1, fkey::accept, 1, 0);
    const std::string mask = QuantityMask(scope_.format);
    std::vector<screen_detail::Arg> fields;
    if (scope_.free > 0)
      for (const screen_detail::Arg& arg : screen_detail::arg_list("res_from_free", 1, from_free_text_, mask.c_str()))
        fields.push_back(arg);
    for (int line = 0; line < kLines; ++line) {
      // Only lines with a row get a field. The list is made again on each pass because the page
      // may have changed.
      if (page_keys_[line].empty()) continue;
      for (const screen_detail::Arg& arg : screen_detail::arg_list("steal", line + 1, steal_[line], mask.c_str()))
        fields.push_back(arg);
    }
    fields.push_back(screen_detail::to_arg(nullptr));
    getarray_list(kTakeOverForm, 1, 1, fields);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    const int previous_first = first_;
    if (key == fkey::f3) first_ = 1;
    if (key == fkey::f6 && first_ + 9 < rows) first_ += kLines;
    if (key == fkey::f7 && first_ > kLines) first_ -= kLines;
    if (first_ != previous_first) {
      // Saved under the keys of the old page, which load_page then replaces; the other way round
      // the typed amounts would be lost.
      save_page();
      load_page();
      continue;
    }
    // After a failed check the dialog goes on with the typed amounts still in place. Once apply
    // has run it closes, whether the changes were made or not.
    if (key != fkey::accept || !checked()) continue;
    result = apply();
    ShowReservationMessage(result);
    break;
  }
  setkeys(0);
  closform(kTakeOverForm);
  return result;
}

}  // namespace

int TakeOverReservations(const take_over_scope& scope, double increase) {
  return TakeOver(scope, increase).run();
}
