// Pallet entry on screen.
#include "src/stock/traced/pallet_entry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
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
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_settings.h"
#include "src/stock/traced/pallet_numbers.h"
#include "src/stock/traced/pallet_work_file.h"

namespace {

// A quantity to receive is split into numbered pallets, kept as lines of a work file. PalletEntry
// runs a browse over the lines and keeps the running total; the add, change and delete steps each
// return the quantity by which they changed the list, so total and file must move together. The
// quantity form takes one line, which CheckPalletEntry both tests and stores, or hands the open
// rest to AutoPallets, which writes its lines itself. The last generated number is shared by
// single and automatic numbering and is cleared when an entry begins.
constexpr const char* kPalletForm = "pallet_quantity";
constexpr const char* kCountForm = "number_of_pallets";

// The last number generated within the receipt's pallet entry.
char last_generated[21];

std::string pallet_entry_amount(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%20.*f", decimals, value);
  return text;
}

bool round_above(double a, double b, int decimals) { return vemoround(a, decimals, 0) > vemoround(b, decimals, 0); }

int work_table() { return PalletWorkFile(pallet_file::open, 2); }

void show_pallet_form(const pallet_form_state& s) {
  putfield(kPalletForm, "lot_number", field_text(s.lot_no ? s.lot_no : "", 10).c_str(), "warehouse",
           field_text(s.stock->warehouse, 2).c_str(), "product", field_text(s.stock->product, 20).c_str(), "to_receive",
           pallet_entry_amount(s.to_receive, s.decimals).c_str(), "received", pallet_entry_amount(s.total, s.decimals).c_str(),
           "stocking_unit", field_text(s.stock->unit, 6).c_str(), 0);
}

// The browse columns are bound to the fields of row, so row must live until the browse has
// returned; PalletEntry sets both up afresh in each round.
void setup_browse(const stock_rec* stock, int decimals, pallet_line* row) {
  BrTitle(fmsg("pallets_for_wh_prod", field_text(stock->warehouse, 2).c_str(), field_text(stock->product, 20).c_str(),
               field_text(stock->unit, 6).c_str(), 0));
  BrFormat(1, fmsg("pallet_number", 0), 'S', 20, 0, row->pallet_number, 0);
  BrFormat(2, fmsg("pallet_quantity", 0), 'N', 8, decimals, &row->quantity, 0);
  brmsg(1, fmsg("pallet_fkeys_1", 0));
  brmsg(2, fmsg("pallet_fkeys_2", 0));
  brmsg(3, fmsg("browse_ud", 0));
  brfunc(fkey::f4, brhold);
  brfunc(fkey::f5, brhold);
  brfunc(fkey::accept, brhold);
  // This 3 has to match the result that PalletEntry tests for an empty list.
  BrEmpres(3);
}

// Removes the pallet line under the cursor; its quantity, or 0 when it is
// held by another user ("record_in_use") or gone.
double delete_line(const pallet_line& shown) {
  const int work = work_table();
  char key[121];
  std::snprintf(key, sizeof key, "%.20s", shown.pallet_number);
  pallet_line line{};
  const int status = ARead(work, readmode::exact, key, 1, lockflag::lock, &line, sizeof line);
  if (status == dbstatus::locked) {
    fpopmsg("record_in_use", 0);
    return 0;
  }
  if (status < 0 || !row_changed(AErase(work), "pallet line")) return 0;
  // The quantity comes from the line read under lock, not from the one shown, so the total drops
  // by what the file really held.
  return line.quantity;
}

// A new pallet line on the form in add mode; the quantity added.
double add_pallet(double to_receive, double total, const char* lot_no, const stock_rec* stock, int decimals,
                  bool component_return) {
  pallet_line line{};
  const pallet_form_state state{pallet_mode::add, to_receive, total, 0, lot_no, stock, decimals, component_return};
  return PalletQuantityForm(state, &line);
}

}  // namespace

// Gives the units for each pallet but the last, which takes the rest. Needs at least one pallet
// and no more pallets than units. 11 units on 4 pallets: 2.75 rounds to 3, and the last gets 11 -
// 9 = 2.
long PalletShare(long units, long pallets) {
  long share = std::lround(vemoround(static_cast<double>(units) / static_cast<double>(pallets), 0, 0));
  // Rounding up may leave nothing for the last pallet: 8 units on 5 pallets round to 2, and 4 * 2
  // already uses all 8. With a share of 1 the last pallet gets 4. One step down is enough, as
  // rounding adds at most half a unit per pallet.
  if ((pallets - 1) * share >= units) share -= 1;
  return share;
}

double PalletEntry(double to_receive, const char* lot_no, const stock_rec* stock, int decimals,
                   bool component_return) {
  std::memset(last_generated, 0, sizeof last_generated);
  const int work = work_table();
  if (work < 0) {
    fpopmsg("pallet_file_failure", 0);
    return -1;
  }
  double total = 0;
  // The first empty list leads straight to the add form; if it is still empty afterwards, the user
  // is asked before the form opens again.
  bool first_empty = true;
  for (;;) {
    pallet_line row{};
    setup_browse(stock, decimals, &row);
    char key[121] = {};
    const int got = browse(2, work, key, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
    if (got == fkey::abandon) {
      // Leaving with some pallets but less than the quantity to receive needs a confirmation;
      // leaving with none or with the full quantity does not.
      if (total > 0 && round_above(to_receive, total, decimals)) {
        allowkey(fkey::abandon, fkey::accept, 0);
        if (poplist(fmsg("reduced_pallet_qty", 0), fmsg("reduced_pal_qty_keys", 0), nullptr) != fkey::accept)
          continue;
      }
      break;
    }
    if (got == 3) {
      if (!first_empty) {
        allowkey(fkey::abandon, fkey::accept, 0);
        const std::string legend = std::string(fmsg("1", 0)) + "   " + fmsg("f9_accept", 0);
        if (poplist(fmsg("pallet_qty_zero", 0), legend.c_str(), nullptr) == fkey::abandon) break;
      }
      first_empty = false;
      total += add_pallet(to_receive, total, lot_no, stock, decimals, component_return);
    } else if (got == fkey::f4) {
      if (round_above(to_receive, total, decimals))
        total += add_pallet(to_receive, total, lot_no, stock, decimals, component_return);
      else
        fpopmsg("pallet_qty_entered", 0);
    } else if (got == fkey::f5) {
      total -= delete_line(row);
      // Once the last quantity is removed, the empty list opens the add form again without the
      // question.
      if (vemoround(total, decimals, 0) <= 0) first_empty = true;
    } else if (got == fkey::accept) {
      // The total still contains the old quantity of this line, so it is passed along and the form
      // returns just the difference.
      const pallet_form_state state{pallet_mode::change, to_receive, total, row.quantity, lot_no, stock, decimals,
                                    component_return};
      total += PalletQuantityForm(state, &row);
    }
  }
  PalletWorkFile(pallet_file::close, 0);
  return vemoround(total, decimals, 0);
}

// Returns the change to the caller's total, 0 when abandoned. line is filled on acceptance of a
// single pallet; after an automatic spread it stays as it was, since those lines are already in
// the work file.
double PalletQuantityForm(const pallet_form_state& s, pallet_line* line) {
  openform(kPalletForm);
  show_pallet_form(s);
  const bool adding = s.mode == pallet_mode::add;
  char number[21], quantity[32];
  std::snprintf(number, sizeof number, "%.20s", adding ? "" : line->pallet_number);
  std::snprintf(quantity, sizeof quantity, "%.*f", s.decimals,
                adding ? s.to_receive - s.total : line->quantity);
  char format[16];
  std::snprintf(format, sizeof format, "N20.%d", s.decimals);
  double result = 0;
  // Number of the field where the cursor starts: 1 the pallet number, 2 the quantity. A refused
  // entry sets it to the field at fault.
  int start = 1;
  for (;;) {
    if (adding)
      usekey(kPalletForm, fkey::f6, fmsg("next_number", 0), fkey::f8, fmsg("auto_pallets", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f6, 1, fkey::f8, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "pallet_quantity", 1);
    if (adding)
      getfield(kPalletForm, start, 1, "pallet_number", number, "S20", "quantity", quantity, format, 0);
    else
      getfield(kPalletForm, 1, 1, "pallet_number", number, "-S20", "quantity", quantity, format, 0);
    const int key = *Getfnkey();
    if (key == fkey::abandon) break;
    if (adding && key == fkey::f6) {
      char next[21];
      if (NextPalletNumber(s.lot_no, stock_settings.order_ref, stock_settings.line_ref, last_generated, next))
        std::snprintf(number, sizeof number, "%s", next);
      start = 1;
      continue;
    }
    if (adding && key == fkey::f8) {
      const double rest = vemoround(s.to_receive - s.total, s.decimals, 0);
      const double made = AutoPallets(rest, s.lot_no, s.stock, s.decimals);
      // A spread counts when it adds up to the whole rest. A negative result means that it was
      // abandoned or taken back, and the form goes on without the difference message below.
      if (made >= 0 && vemoround(made, s.decimals, 0) == rest) {
        result = rest;
        break;
      }
      if (made >= 0)
        fpopmsg("auto_pallet_error", pallet_entry_amount(made, s.decimals).c_str(), pallet_entry_amount(rest, s.decimals).c_str(), 0);
      continue;
    }
    // F6 and F8 are enabled in change mode too, but have no effect there: they end up here and the
    // form is read again.
    if (key != fkey::accept) continue;
    // The entry is built in a copy, so that a refused or abandoned change leaves the caller's line
    // untouched.
    pallet_line entered = *line;
    std::snprintf(entered.pallet_number, sizeof entered.pallet_number, "%s", trimmed_right(number).c_str());
    numchk(quantity, &entered.quantity, s.decimals);
    entered.quantity = vemoround(entered.quantity, s.decimals, 0);
    const char* field = CheckPalletEntry(s, &entered);
    if (*field) {
      start = std::strcmp(field, "quantity") == 0 ? 2 : 1;
      continue;
    }
    // Changing a pallet from 10 to 7 returns -3, which the caller adds to its total.
    result = adding ? entered.quantity : entered.quantity - s.old_quantity;
    *line = entered;
    break;
  }
  usekey(kPalletForm, 0);
  closform(kPalletForm);
  return result;
}

// Returns the name of the field to correct, or an empty text to accept the entry. Storing comes
// after all the tests, so a line refused by one of them never reaches the work file.
const char* CheckPalletEntry(const pallet_form_state& s, pallet_line* line) {
  const bool adding = s.mode == pallet_mode::add;
  if (adding && blank_text(line->pallet_number, 20)) {
    fpopmsg("enter_pallet_number", 0);
    return "pallet_number";
  }
  if (vemoround(line->quantity, s.decimals, 0) <= 0) {
    fpopmsg("no_zero_negative_qty", 0);
    return "quantity";
  }
  // In change mode the total includes the old quantity, so that is taken out first. With 100 to
  // receive, a total of 90 and an old quantity of 20, a new 30 gives exactly 100 and passes; 35
  // gives 105 and is refused.
  if (round_above(s.total + line->quantity - s.old_quantity, s.to_receive, s.decimals)) {
    fpopmsg("qty_would_exceed_rqd", 0);
    return "quantity";
  }
  if (!s.component_return && LotPalletExists(s.lot_no ? s.lot_no : "", line->pallet_number)) {
    fpopmsg("lot_pallet_exists", 0);
    return "pallet_number";
  }
  const int work = work_table();
  if (adding) {
    if (AWrite(work, line, sizeof *line, 0) < 0) {
      fpopmsg("pallet_exists", line->pallet_number, 0);
      return "pallet_number";
    }
    return "";
  }
  char key[121];
  std::snprintf(key, sizeof key, "%.20s", line->pallet_number);
  pallet_line stored{};
  if (ARead(work, readmode::exact, key, 1, lockflag::lock, &stored, sizeof stored) >= 0 &&
      !row_changed(ARewrite(work, line, sizeof *line, 0), "pallet line"))
    return "quantity";
  return "";
}

double AutoPallets(double quantity, const char* lot_no, const stock_rec* stock, int decimals) {
  // The quantity is counted in steps of its last decimal, so that it can be split without
  // remainder: 12.50 with 2 decimals is 1250 units.
  const long units = std::lround(vemoround(quantity * std::pow(10.0, decimals), 0, 0));
  openform(kCountForm);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%-20.*f", decimals, quantity);
  putfield(kCountForm, "warehouse", field_text(stock->warehouse, 2).c_str(), "product",
           field_text(stock->product, 20).c_str(), "quantity", shown, "unit", field_text(stock->unit, 6).c_str(), 0);
  char count_text[24] = "";
  long pallets = 0;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    WRecordSourceLocation("GETFIELD", "number_of_pallets", 1);
    getfield(kCountForm, 1, 1, "number_of_pallets", count_text, "N20", 0);
    if (*Getfnkey() == fkey::abandon) break;
    if (*Getfnkey() != fkey::accept) continue;
    double asked = 0;
    numchk(count_text, &asked, 0);
    // Each pallet must get at least one unit, so the unit count is the upper limit; a fraction
    // such as 1.5 is refused. After an abandon pallets is still 0, which ends the spread below
    // with -1.
    if (asked >= 1 && asked <= static_cast<double>(units) && asked == std::floor(asked)) {
      pallets = static_cast<long>(asked);
      break;
    }
    char maximum[24];
    std::snprintf(maximum, sizeof maximum, "%ld", units);
    fpopmsg("invalid_no_of_palls", maximum, 0);
  }
  closform(kCountForm);
  if (pallets < 1) return -1;
  const long share = PalletShare(units, pallets);
  const double scale = std::pow(10.0, decimals);
  const int work = work_table();
  double sum = 0;
  // Pallets of a spread that could not be made whole are taken out again:
  // the receipt writes every line of the list, and counts only what the
  // entry added up.
  std::vector<pallet_line> made;
  const auto given_up = [&] {
    for (const pallet_line& line : made) delete_line(line);
    return -1.0;
  };
  for (long n = 1; n <= pallets; ++n) {
    pallet_line line{};
    if (!NextPalletNumber(lot_no ? lot_no : "", stock_settings.order_ref, stock_settings.line_ref,
                          last_generated, line.pallet_number))
      return given_up();
    // The last pallet takes up the rounding: 1250 units on 3 pallets give 417, 417 and 1250 - 834
    // = 416, that is 4.17, 4.17 and 4.16.
    const long pallet_units = n < pallets ? share : units - share * (pallets - 1);
    line.quantity = vemoround(static_cast<double>(pallet_units) / scale, decimals, 0);
    popup(fmsg("pallet_generation", line.pallet_number, 0), nullptr);
    if (AWrite(work, &line, sizeof line, 0) < 0) {
      popdown();
      fpopmsg("pallet_gen_no_nos", 0);
      return given_up();
    }
    // Noted after the write has succeeded: given_up deletes by pallet number, and a number whose
    // write was refused may belong to a line that was in the list before.
    made.push_back(line);
    sum += line.quantity;
  }
  popdown();
  return vemoround(sum, decimals, 0);
}
