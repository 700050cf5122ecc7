// The reservation entry of a stock item or one batch, and the project
// prompt.
#include "src/stock/reservations/reservation_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "src/common/general_text.h"
#include "src/common/browses/project_browse.h"
#include "src/datafile/access/document_failure.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/units/unit_browse.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/reservation_use.h"
#include "src/stock/reservations/batch_reservation.h"
#include "src/stock/reservations/item_reservation.h"
#include "src/stock/reservations/reservation_browses.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/reservations/summary_frame.h"
#include "src/stock/reservations/take_over.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"

namespace {

namespace reservation_entry_code = reservation_code;

// Asks one code on the form until it is accepted with F9 (true) or F1
// leaves (false). F2 offers the look-up; the check answers whether the
// code stands, showing its own message when it does not.
template <class Lookup, class Check>
bool AskCode(const char* form, const char* field, char* buffer, const char* format, Lookup lookup, Check check) {
  // The three keys are offered for the whole loop, and both ways out clear them again with
  // setkeys(0).
  setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
  for (int first = 1;; first = 0) {
    getfield(form, 1, first, field, buffer, format, 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // The look-up writes into the buffer the caller shares with it, so the field has to be drawn
      // again afterwards.
      lookup();
      putfield(form, field, buffer, 0);
    } else if (key == fkey::accept && check()) {
      setkeys(0);
      return true;
    }
  }
  setkeys(0);
  return false;
}

// Whether the project may be reserved for, each refusal shown.
bool ProjectAccepted(const char* reservation_entry_code) {
  // Blank is tested before the read, so that a missing code and an unknown one get different
  // messages.
  if (blank_text(reservation_entry_code, 20)) {
    StockShow("no_projcode");
    return false;
  }
  prpj_rec row{};
  if (!ReadProjectRow(reservation_entry_code, &row)) {
    StockShow("bad_projcode");
    return false;
  }
  return CheckReservingProject(reservation_entry_code);
}

// One run of the entry: it asks for what is missing, works out the figures, then asks for the new
// quantity until a change succeeds or the user leaves. The form's name decides between one batch
// and the whole item, and batch_level_ carries that choice through every later step. The
// quantities held are in the item's stock unit.
class ReservationScreen {
 public:
  // The buffers are kept as pointers, not copied: choices land directly in the caller's memory,
  // which must outlive the screen.
  ReservationScreen(const char* form, char* project, char* stock_key, char* sequence, char* batch, const char* format)
      : form_(form), batch_level_(std::strcmp(form, "res_btch_qty") == 0), project_(project),
        stock_key_(stock_key), sequence_(sequence), batch_(batch), format_(format) {}

  double run();

 private:
  bool ask_stock();
  bool ask_project();
  bool ask_batch();
  bool figures();
  double ask_quantity();
  int change_to(double quantity);
  // 22 characters of stock key and 6 of sequence, both padded, make the 28-character queue key;
  // the 29th byte ends the string.
  std::string queue_key() const {
    char key[29];
    std::snprintf(key, sizeof key, "%-22.22s%-6.6s", stock_key_, sequence_);
    return key;
  }

  const char* form_;
  bool batch_level_;
  char* project_;
  char* stock_key_;
  char* sequence_;
  char* batch_;
  const char* format_;
  stock_rec stock_{};
  double held_ = 0, others_ = 0, free_ = 0;
  int rows_ = 0;             // on the item: the project's rows
  // The sequence of the first row found; it identifies the project's row only while rows_ is 1.
  char only_sequence_[7] = {};
};

bool ReservationScreen::ask_stock() {
  putfield(form_, "this_project", project_, "this_prj_desc", ProjectDescription(project_).c_str(), "batch_code", batch_,
           0);
  // Typing goes into a copy, so leaving with F1 keeps the caller's stock key unchanged.
  char reservation_entry_code[23];
  std::snprintf(reservation_entry_code, sizeof reservation_entry_code, "%s", stock_key_);
  return AskCode(
      form_, "stock_code", reservation_entry_code, "S22",
      [&] {
        stock_rec chosen{};
        if (StockBrowseReservable(&chosen)) std::snprintf(reservation_entry_code, sizeof reservation_entry_code, "%.22s", chosen.warehouse);
      },
      [&] {
        if (blank_text(reservation_entry_code, 22)) {
          StockShow("no_stockcode");
          return false;
        }
        // This read also fills stock_, from which the later prompts take description, unit and
        // decimals.
        if (!ReadStockItem(reservation_entry_code, &stock_)) {
          StockShow("bad_stockcode");
          return false;
        }
        // Padded to 22, because the row loops compare that many characters with the queue key.
        std::snprintf(stock_key_, 23, "%-22.22s", reservation_entry_code);
        return true;
      });
}

bool ReservationScreen::ask_project() {
  putfield(form_, "stock_code", stock_key_, "stk_desc", stock_.description, "batch_code", batch_, 0);
  char reservation_entry_code[21];
  std::snprintf(reservation_entry_code, sizeof reservation_entry_code, "%s", project_);
  return AskCode(
      form_, "this_project", reservation_entry_code, "S20", [&] { project_browse(reservation_entry_code, ""); },
      [&] {
        if (!ProjectAccepted(reservation_entry_code)) return false;
        // Padded to 20 for the same reason: figures compares the project code over its full width.
        std::snprintf(project_, 21, "%-20.20s", reservation_entry_code);
        return true;
      });
}

bool ReservationScreen::ask_batch() {
  char entered[23];
  std::snprintf(entered, sizeof entered, "%s", batch_);
  return AskCode(
      form_, "batch_num", entered, "S22",
      [&] {
        stque_rec chosen{};
        // The browse takes the item from the first 22 characters of the record's queue key.
        std::snprintf(chosen.queue_key, sizeof chosen.queue_key, "%-22.22s", stock_key_);
        if (!BatchBrowse(&chosen, StockQtyDecimals(&stock_))) return;
        std::snprintf(entered, sizeof entered, "%.10s", chosen.batch);
        // The sequence is noted already at the look-up, so that the check can go straight to the
        // record chosen, even where another record has the same batch code.
        std::snprintf(sequence_, 7, "%.6s", chosen.queue_key + 22);
      },
      [&] {
        stque_rec record{};
        char key[121];
        // A sequence from the look-up counts only while its record can be read and still bears the
        // batch entered. If the user typed another batch over it, the sequence is dropped and the
        // search below runs.
        if (*sequence_) {
          std::snprintf(key, sizeof key, "%s", queue_key().c_str());
          if (!FileRead(kStqueFile, 1, "D", 1, key, lockflag::none, &record, 0) ||
              std::strncmp(record.batch, entered, 10) != 0)
            sequence_[0] = '\0';
        }
        if (!*sequence_) {
          std::snprintf(key, sizeof key, "%-22.22s", stock_key_);
          // The bare stock key need not exist as a queue key; it only sets the starting position,
          // and a miss is no obstacle unless the read itself failed.
          bool read = FileFindKey(kStqueFile, 1, "D", 1, key) || !read_failed(*Geterrcode());
          while (read && (read = FileRead(kStqueFile, 1, "N", 1, key, lockflag::none, &record, 0)) &&
                 std::strncmp(record.queue_key, stock_key_, 22) == 0) {
            // Compared without trailing blanks. The first record of the item with this batch code
            // wins.
            if (field_text(record.batch, sizeof record.batch) == trimmed_right(entered)) {
              std::snprintf(sequence_, 7, "%.6s", record.queue_key + 22);
              break;
            }
          }
          // read is false both at the end of the table and on a failure; only a failure ends the
          // check here, the other case goes on to the "bad_batch" message.
          if (!read && StockReadFailed(*Geterrcode())) return false;
        }
        if (!*sequence_) {
          StockShow("bad_batch");
          return false;
        }
        std::snprintf(batch_, 11, "%.10s", entered);
        return true;
      });
}

// What the project holds, what others hold and what is free; false, with
// the message shown, when a reservation, allocation or queue row cannot be
// read, for the figures would then be wrong.
bool ReservationScreen::figures() {
  int held_status = 0, total_status = 0, allocated_status = 0;
  if (batch_level_) {
    const std::string key = queue_key();
    held_ = BatchProjectReserved(project_, key.c_str(), &held_status);
    // The total includes the project's own share: 50 in all with 20 held leaves 30 for others.
    others_ = BatchReservedTotal(key.c_str(), &total_status) - held_;
    stque_rec record{};
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key.c_str());
    // A record gone has nothing free.
    free_ = 0;
    if (FileRead(kStqueFile, 1, "D", 1, read_key, lockflag::none, &record, 0))
      free_ = record.qty_free;
    else if (StockReadFailed(*Geterrcode()))
      return false;
  } else {
    held_ = 0;
    rows_ = 0;
    const int handle = FileHandle(stresrv_file, 1);
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", stock_key_);
    // This read only sets the position, so it takes no row; the item's rows come from the next
    // reads in the loop.
    int read = handle >= 0 ? ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0) : dbstatus::missing;
    stresrv_rec row{};
    while (handle >= 0 && !read_failed(read) &&
           (read = ARead(handle, readmode::next, key, 1, lockflag::none, &row, sizeof row)) >= 0 &&
           std::strncmp(row.queue_key, stock_key_, 22) == 0) {
      // Rows of other projects lie between those of this one, so they are passed over and do not
      // end the loop.
      if (std::strncmp(row.project_code, project_, 20) != 0) continue;
      held_ += row.reserved_qty;
      if (rows_++ == 0) std::snprintf(only_sequence_, sizeof only_sequence_, "%.6s", row.queue_key + 22);
    }
    if (handle < 0) held_status = reservation_entry_code::reservation_busy;
    // The loop also ends at another item or the end of the table; only a real read failure makes
    // the sum in held_ incomplete.
    if (StockReadFailed(read)) return false;
    const double reserved = StockReservedTotal(stock_key_, &total_status);
    others_ = reserved - held_;
    // The total taken off includes what this project holds, so free stock is what an increase can
    // draw on: 100 in stock, 30 allocated and 50 reserved leave 20.
    free_ = stock_.qty_in_stock - StockAllocatedQty(stock_key_, &allocated_status) - reserved;
  }
  // The first status that is not 0 is the one shown. For a batch, allocated_status stays 0, as
  // allocations are not read there.
  for (const int status : {held_status, total_status, allocated_status})
    if (status != 0) {
      ShowReservationMessage(status);
      return false;
    }
  putfield(form_, "stock_code", stock_key_, "stk_desc", stock_.description, "this_project", project_,
           "this_prj_desc", ProjectDescription(project_).c_str(), "batch_num", batch_, "stk_units", stock_.unit, "num_units",
           QuantityText(format_, held_).c_str(), "res_units", QuantityText(format_, others_).c_str(), "free_units",
           QuantityText(format_, free_).c_str(), 0);
  return true;
}

// One change of the reservation to the quantity: a reservation code, or -1
// when nothing was changed and the quantity is asked again.
int ReservationScreen::change_to(double quantity) {
  // The quantity is the new total, not an addition: with 20 held, 25 means a change of 5 and 12 a
  // change of -8.
  const double change = quantity - held_;
  if (change > 0) {
    // Once others hold some of the stock, any increase goes through the take-over dialog, even one
    // that free stock would cover.
    if (others_ > 0) {
      // Kept in a variable because the scope only points at its text, which must last through the
      // dialog.
      const std::string key = queue_key();
      const take_over_scope scope{stock_key_, batch_level_ ? key.c_str() : nullptr, project_, held_, free_,
                                  format_};
      // The dialog shows its own outcome: a failure is not shown again.
      const int result = TakeOverReservations(scope, change);
      return result > 0 ? -1 : result;
    }
    if (change > free_) {
      StockShow("strs_insuff_free");
      return -1;
    }
  }
  // What is passed on is the new total, not the change.
  if (batch_level_) return SetBatchReservation(-1, queue_key().c_str(), project_, quantity);
  // A decrease with a single row can only come out of that row, so it is set directly. With 20
  // held in one row and 12 entered, that row is set to 12. Increases, and decreases spread over
  // several rows, go through the item routine below.
  if (change < 0 && rows_ == 1) {
    char key[29];
    std::snprintf(key, sizeof key, "%-22.22s%.6s", stock_key_, only_sequence_);
    return SetBatchReservation(-1, key, project_, quantity);
  }
  double reserved = 0;
  return ReserveProjectStock(project_, stock_key_, quantity, &reserved, 2);
}

// The new reserved quantity in any unit of the product, until a change is
// made (the change) or the user leaves (0).
double ReservationScreen::ask_quantity() {
  char quantity_text[12] = "", unit[7];
  std::snprintf(unit, sizeof unit, "%.6s", stock_.unit);
  putfield(form_, "units", unit, 0);
  // The field the cursor starts in: 1 is the quantity, 2 the unit, chosen after a unit look-up or
  // a unit that is not known.
  int start = 1;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::accept, 1, 0);
    getfield(form_, start, 1, "new_res_qty", quantity_text, QuantityMask(format_).c_str(), "units", unit, "S6", 0);
    setkeys(0);
    start = 1;
    const int key = *Getgotkey();
    if (key == fkey::abandon) return 0;
    if (key == fkey::lookup) {
      unit_browse(unit, 0);
      start = 2;
      continue;
    }
    if (key != fkey::accept) continue;
    unit_rec stock_unit{}, entered{};
    char number_format[16], mask[16];
    int decimals = 0;
    unit_lookup(stock_.unit, &stock_unit, stock_.qty_decimals, number_format, mask, &decimals);
    if (!unit_lookup(unit, &entered, nullptr, number_format, mask, &decimals)) {
      StockShow("bad_units");
      start = 2;
      continue;
    }
    // An empty field would be read as 0, and 0 is a valid entry that gives up the whole
    // reservation, so it is refused before the conversion to a number.
    if (trimmed_right(quantity_text).empty()) {
      StockShow("strs_invalidqty");
      continue;
    }
    double quantity = std::atof(quantity_text);
    // Everything after this works in the stock unit, so a quantity in another unit is converted
    // first; if that fails, the user is asked again.
    if (field_text(unit, 6) != field_text(stock_.unit, 6)) {
      unit_conv_rec conversion{};
      double converted = 0;
      if (!convert_qty_units(&entered, &stock_unit, nullptr, stock_.qty_decimals, " ", quantity, &conversion,
                             stock_.product, 0, &converted, 1))
        continue;
      quantity = converted;
    }
    // Compared after conversion, so the same amount entered in another unit also counts as
    // unchanged.
    if (quantity == held_) {
      StockShow("res_unchanged");
      continue;
    }
    // Three outcomes: 0 ends the entry with the change (20 held, 12 entered gives -8), a code
    // above 0 is shown and the quantity asked again, and -1 asks again without a further message,
    // as change_to has dealt with that.
    const int result = change_to(quantity);
    if (result == reservation_entry_code::ok) return quantity - held_;
    if (result > 0) ShowReservationMessage(result);
  }
}

double ReservationScreen::run() {
  openform(form_);
  useform(form_);
  double change = 0;
  // The order matters: the batch look-up needs the stock key and the decimals of stock_, and the
  // figures need all of them. The first step that fails or is left skips the rest, and the form is
  // still closed with a change of 0.
  if ((*stock_key_ || ask_stock()) && ReadStockItem(stock_key_, &stock_) && (*project_ || ask_project()) &&
      (!batch_level_ || *sequence_ || ask_batch())) {
    if (figures()) change = ask_quantity();
  }
  closform(form_);
  return change;
}

}  // namespace

double ReservationEntry(const char* form, char* project, char* stock_key, char* sequence, char* batch,
                        const char* format) {
  const ScopedApp app("st", "st_reserve_stock");
  return ReservationScreen(form, project, stock_key, sequence, batch, format).run();
}

void ProjectCodeEntry(char* project, const char* form) {
  // Tested before the form is opened, so in this case nothing appears on the screen.
  if (UsingDA0555() && !blank_text(project, 20) && !ProjectMayUseReservations(project)) return;
  const ScopedApp app("st", "st_reserve_stock");
  openform(form);
  char reservation_entry_code[21];
  std::snprintf(reservation_entry_code, sizeof reservation_entry_code, "%s", project);
  // Unlike the project prompt of the reservation screen, this one accepts a blank code, so the
  // user can choose no project.
  AskCode(
      form, "project_code", reservation_entry_code, "S20", [&] { project_browse(reservation_entry_code, ""); },
      [&] { return blank_text(reservation_entry_code, 20) || ProjectAccepted(reservation_entry_code); });
  std::snprintf(project, 21, "%s", reservation_entry_code);
  closform(form);
}
