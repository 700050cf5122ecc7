// The apportionment work table and its manual apportionment.
#include "src/nominal/vote/vote_apportion_screen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/vote/vote_ledger_rows.h"
#include "src/nominal/vote/vote_row_fields.h"
#include "src/nominal/vote/vote_run.h"

namespace {

constexpr const char* apportion_form = "apportion";

std::string apportion_amount_text(double amount) {
  char text[32];
  std::snprintf(text, sizeof text, "%-20.2f", amount);
  return text;
}

// A null row blanks the screen line, which clears what a fuller page showed there before.
void apportion_show_row(int screen_row, const vl_apportion_rec* row) {
  if (!row) {
    for (const char* field : {"vote_account", "nom_account", "original", "maximum", "line_amount", "vat_indicator"})
      putarray(apportion_form, field, screen_row, "", 0);
    return;
  }
  // G marks a cash share; other rows show their number, so a discount share reads -1 and a VAT
  // share its method.
  char kind[8];
  if (row->kind == 0) std::snprintf(kind, sizeof kind, "G");
  else std::snprintf(kind, sizeof kind, "%-1.1d", row->kind);
  putarray(apportion_form, "vote_account", screen_row, vl_text(row->vote_code, 0, 17).c_str(), "nom_account",
           screen_row, vl_text(row->code, 0, 17).c_str(), "original", screen_row,
           apportion_amount_text(row->original).c_str(), "maximum", screen_row,
           apportion_amount_text(row->maximum).c_str(), "line_amount", screen_row,
           apportion_amount_text(row->amount).c_str(), "vat_indicator", screen_row, kind, 0);
}

// Shows the rows from the page key on (the start when empty); the page key
// becomes the last row's key, or empty when no row follows.
std::string vl_apportion_page(int handle, const std::string& page_key, int first, int last) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", page_key.c_str());
  vl_apportion_rec row{};
  int status = page_key.empty() ? ARead(handle, readmode::first, key, 1, 0, &row, sizeof row)
                                : ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row);
  std::string shown_last;
  for (int screen_row = first; screen_row <= last; ++screen_row) {
    if (status >= 0) {
      apportion_show_row(screen_row, &row);
      shown_last = vl_text(row.sequence, 0, 10);
      // Reading one row past the last one shown tells whether another page follows: with room for
      // ten rows and twelve in the table, the first page returns "0000000010", while a table of
      // exactly ten returns an empty key.
      status = ARead(handle, readmode::next, key, 1, 0, &row, sizeof row);
    } else {
      apportion_show_row(screen_row, nullptr);
    }
  }
  return status >= 0 ? vl_text(row.sequence, 0, 10) : "";
}

// A caller that passes a lock must then rewrite the row or unlock it, as vl_apportion_screen does.
bool apportion_read(int handle, const std::string& sequence, vl_apportion_rec& row, int lock) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", sequence.c_str());
  return ARead(handle, readmode::exact, key, 1, lock, &row, sizeof row) >= 0;
}

// The key of the row after (or before) the sequence, empty when none.
std::string apportion_step(int handle, const std::string& sequence, int mode) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", sequence.c_str());
  vl_apportion_rec row{};
  // The exact read sets the starting place again, because totals and page reads move through the
  // same handle between steps.
  if (ARead(handle, readmode::exact, key, 1, 0, &row, sizeof row) < 0) return "";
  if (ARead(handle, mode, key, 1, 0, &row, sizeof row) < 0) return "";
  return vl_text(row.sequence, 0, 10);
}

int apportion_choice(const char* message, const char* legend, int key_a, int key_b) {
  setkeys(key_a, 1, key_b, 1, 0);
  fkeys(fmsg(legend, 0), 0);
  // Other keys bring the message up again, so the result is one of the two keys offered.
  int key = 0;
  while (key != key_a && key != key_b) key = poplist(fmsg(message, 0), nullptr);
  setkeys(0);
  fkeys(0);
  return key;
}

// Whether the operator takes the apportionment as made (F9) or changes it
// (F4).
int vl_accept_system() { return apportion_choice("accept_system", "F9_or_F4", fkey::f4, fkey::accept); }

// Whether the operator keeps the changes (F9) or abandons them (F1).
int vl_accept_changes() { return apportion_choice("accept_changes", "F9_or_F1", fkey::abandon, fkey::accept); }

}  // namespace

// The name uses uniqueno with its padding blanks removed, so 42 gives "vl42.t". The rows are keyed
// on their first 10 characters, the sequence.
bool vl_apportion_work_open(int& handle, std::string& path) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", uniqueno());
  std::string text = number;
  text.erase(0, text.find_first_not_of(' '));
  path = vl_run().work_directory + "vl" + text + ".t";
  // Set before the create, so that a failure there leaves the caller a handle that
  // vl_apportion_work_close passes over.
  handle = -1;
  if (dbi_create(path.c_str(), 0, static_cast<int>(sizeof(vl_apportion_rec)), 1, 1, 0, 10, 0, 0) < 0) return false;
  return AOpen(path.c_str(), nullptr, 2, &handle, 0, 0) >= 0 && handle >= 0;
}

void vl_apportion_work_close(int& handle, const std::string& path) {
  if (handle >= 0) dbi_close(handle, 0);
  // Resetting the handle keeps a second call from closing it twice.
  handle = -1;
  if (!path.empty()) dbi_drop(path.c_str(), 0, 0);
}

// The sum is not rounded; vl_apportion_screen rounds it before comparing. A failed read ends the
// loop just as the end of the table does.
double vl_apportion_total(int handle) {
  double total = 0;
  char key[121] = "";
  vl_apportion_rec row{};
  for (int mode = readmode::first; ARead(handle, mode, key, 1, 0, &row, sizeof row) >= 0; mode = readmode::next)
    total += row.amount;
  return total;
}

void vl_apportion_restore(int handle) {
  char key[121] = "";
  vl_apportion_rec row{};
  // Each row is read with its lock because it is rewritten at once. A failed rewrite ends the
  // loop, leaving the rows after it as they were edited.
  for (int mode = readmode::first; ARead(handle, mode, key, 1, 1, &row, sizeof row) >= 0; mode = readmode::next) {
    row.amount = row.original;
    if (ARewrite(handle, &row, sizeof row, 0) < 0) break;
  }
}

int vl_manual_apportion(int handle) {
  if (!run_attended()) return fkey::accept;  // nobody to ask: the split as made
  const int key = vl_accept_system();
  // Only F4 opens the form; otherwise the rows stay as written and nothing has to be restored.
  if (key != fkey::f4) return key;
  openform(apportion_form);
  const int result = vl_apportion_screen(handle);
  // Covers a refusal at the final question as well as a dialogue cut short by a failed read or
  // rewrite, since edits are stored as they are made.
  if (result != fkey::accept) vl_apportion_restore(handle);
  closform(apportion_form);
  return result;
}

// Each pass edits one row: read it with its lock, take the entry, check it, store it, then act on
// the key. current names the row and screen_row the line it is shown on, so the two have to move
// together.
int vl_apportion_screen(int handle) {
  int first = 0, last = 0;
  arraylim(apportion_form, "vote_account", &first, &last);
  // The total on entry is the figure the edited lines must come back to, so it is taken once,
  // before a line can change.
  const double control = vemoround(vl_apportion_total(handle), 2, 0);
  std::string page_start;
  std::string next_page = vl_apportion_page(handle, page_start, first, last);
  char key_text[121] = "";
  vl_apportion_rec row{};
  std::string current = ARead(handle, readmode::first, key_text, 1, 0, &row, sizeof row) >= 0
                            ? vl_text(row.sequence, 0, 10) : "";
  // The header names the invoice: its account and its reference.
  putfield(apportion_form, "code", vl_text(row.invoice_key, 6, 8).c_str(), "invoice",
           vl_text(row.invoice_key, 14, 10).c_str(), 0);
  int screen_row = first;
  for (;;) {
    putfield(apportion_form, "user_total", apportion_amount_text(control).c_str(), "control_total",
             apportion_amount_text(vl_apportion_total(handle)).c_str(), 0);
    if (!apportion_read(handle, current, row, 1)) return fkey::abandon;
    char typed[32];
    std::snprintf(typed, sizeof typed, "%.2f", row.amount);
    fkeys(fmsg("list_13678", 0), 0);
    setkeys(fkey::abandon, 1, fkey::f3, 1, fkey::f6, 1, fkey::f7, 1, fkey::f8, 1, 0);
    WRecordSourceLocation("GETARRAY", __FILE__, __LINE__);
    getarray(apportion_form, 1, 1, "line_amount", screen_row, typed, "N20.2", 0);
    setkeys(0);
    const int key = *Getfnkey();
    const double entered = std::strtod(typed, nullptr);
    // Sizes are compared since a maximum may be negative: -80 passes against -100 and -120 does
    // not. A refused entry also drops the key that was pressed, and the unlock is needed because
    // no rewrite follows.
    if (std::fabs(entered) > std::fabs(row.maximum)) {
      fpopmsg("greater_than", 0);
      dbi_unlock(handle, 0);
      apportion_show_row(screen_row, &row);
      continue;
    }
    row.amount = entered;
    // Stored before the key is acted on, so moving to another line or leaving keeps what was
    // typed.
    if (ARewrite(handle, &row, sizeof row, 0) < 0) return fkey::abandon;
    apportion_show_row(screen_row, &row);
    if (key == fkey::abandon) {
      // Leaving needs the total back at its first figure: after 60 is cut to 50, other lines have
      // to take the 10. Both sides are rounded the same way, so that they can be compared exactly.
      if (vemoround(vl_apportion_total(handle), 2, 0) == control) break;
      fpopmsg("control_total", 0);
    } else if (key == fkey::f3) {
      // F3 is the way back from a later page, as F7 stops at the top line of the page shown.
      page_start.clear();
      next_page = vl_apportion_page(handle, page_start, first, last);
      char k[121] = "";
      if (ARead(handle, readmode::first, k, 1, 0, &row, sizeof row) >= 0) current = vl_text(row.sequence, 0, 10);
      screen_row = first;
    } else if (key == fkey::f6) {
      if (next_page.empty()) {
        bell();
      } else {
        // The key found while showing the last page starts the new one and is also its top row, so
        // current and screen_row agree again.
        page_start = next_page;
        current = next_page;
        next_page = vl_apportion_page(handle, page_start, first, last);
        screen_row = first;
      }
    } else if (key == fkey::f7) {
      // F7 and F8 stay within the page: at its top or bottom line, or when no row lies beyond,
      // they ring the bell and leave the place unchanged.
      const std::string previous = apportion_step(handle, current, readmode::previous);
      if (screen_row == first || previous.empty()) bell();
      else {
        --screen_row;
        current = previous;
      }
    } else if (key == fkey::f8) {
      const std::string following = apportion_step(handle, current, readmode::next);
      if (screen_row == last || following.empty()) bell();
      else {
        ++screen_row;
        current = following;
      }
    }
  }
  fkeys(0);
  // F1 at this question gives up edits that are already stored; vl_manual_apportion undoes them on
  // seeing the returned key.
  return vl_accept_changes();
}
