// The menu over the cells of an explosion page and what its keys do.
#include "src/contracts/tree/explosion_menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/features.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/keys/contract_fields.h"
#include "src/contracts/tree/selection_list.h"

namespace {
constexpr int key_blank = 128;

// Leaves quietly for an empty cell and for a column whose file is -1. ExplosionNotes rings the
// bell on empty text, so without this test marking a page with blank cells would sound it.
void mark_cell_notes(const SelectionList& list, int row, int column, const char* text) {
  if (list.column_file[column] == -1 || !text || !*text) return;
  ExplosionNotes("N", list, row, column, text);
}

// The heading the toggle shows: price categories (P) or bill-to (B).
char& heading_choice() {
  // One choice for the whole program run, shared by the lists: a page drawn later keeps the
  // heading that was last toggled.
  static char choice = 'P';
  return choice;
}
}  // namespace

ExplosionShown& ExplosionShownState() {
  // A single zeroed record shared by the lists. ExplosionDisplaySetup fills it, and an empty
  // contract tells actual_parts that no display has remembered one.
  static ExplosionShown shown{};
  return shown;
}

// Numbers run along each row and then down, skipping cells that are not present. With columns 0
// and 1 present in row 0 and only column 1 in row 1, the fields are 1, 2 and 3. The copy must
// outlive the menu call, because the fields are bound to it.
int ExplosionFields(SelectionList* list, char (*copy)[selection_columns][21]) {
  int count = 0;
  for (int row = 0; row < selection_rows; ++row)
    for (int column = 0; column < selection_columns; ++column) {
      if (!list->present[row][column]) continue;
      ++count;
      usefield(count, list->column_field[column], row + 1, copy[row][column], list->column_format[column]);
      if (NotesInUse()) mark_cell_notes(*list, row, column, copy[row][column]);
    }
  // A remembered position beyond the last field falls back to 0: position 5 on a page with 3
  // fields becomes 0, position 3 stays.
  if (count < list->menu_position) list->menu_position = 0;
  return count;
}

void ExplosionKeys(const SelectionList& list) {
  usekey(list.form, fkey::abandon, "", key_blank, "", fkey::accept, fmsg("f_select", 0), 0);
  // ExplosionMenu does not test actuals_allowed again when F12 arrives, so whether the key is
  // offered is decided here.
  if (list.actuals_allowed) usekey(list.form, fkey::f12, fmsg("f_show_actuals", 0), 0);
  if (NotesInUse()) usekey(list.form, fkey::f14, "", 0);
  allowkey(0);
}

void ExplosionMenu(SelectionList* list) {
  // The menu fields are bound to this copy, which leaves list->cells as the page was filled.
  // Paging later looks those cells up among the rows by exact comparison.
  char copy[selection_rows][selection_columns][21];
  std::memcpy(copy, list->cells, sizeof copy);
  int key = 0;
  int field = 0;
  // The menu runs over the current form: the list's, whichever form was
  // used last.
  useform(list->form);
  // Notes, actual charges and the heading toggle come back to the menu; any other key ends the
  // loop. The fields and keys are declared afresh on each pass.
  do {
    const int count = ExplosionFields(list, copy);
    ExplosionKeys(*list);
    WRecordSourceLocation("MENU", "rbexpl", 0);
    // A page without a selectable cell still takes a key.
    field = count > 0 ? menu(count, list->menu_position, 0) : (getkey(1), 0);
    key = *Getgotkey();
    if (key == fkey::f14) {
      ExplosionCurrentCell(list, field);
      ExplosionNotes("A", *list, list->current_row, list->current_column,
                     copy[list->current_row][list->current_column]);
    } else if (key == fkey::f12) {
      ExplosionCurrentCell(list, field);
      ExplosionActuals(*list, list->current_row, list->current_column,
                       copy[list->current_row][list->current_column]);
    } else if (key == fkey::f4 && list->enquiry) {
      // In enquiry F4 switches the heading, and the got-key set to 0 sends the loop round again.
      // Outside enquiry F4 ends the loop and goes to the caller with its cell recorded.
      ToggleHeading("T", *list);
      *Getgotkey() = 0;
    }
    // Read a second time because the branches above change the got-key; the value from before them
    // would miss the 0 left by the toggle.
    key = *Getgotkey();
  } while (key == fkey::f14 || key == fkey::f12 || key == 0);
  // These keys concern the page or the form, not a cell. The current row and column keep their
  // earlier values, so a caller must not take them as a new choice.
  if (key == fkey::abandon || key == fkey::f3 || key == fkey::f6 || key == fkey::f7) return;
  ExplosionCurrentCell(list, field);
}

void ExplosionPageLine(int count, const SelectionList& list) {
  if (count > 0) {
    char page[12];
    std::snprintf(page, sizeof page, "%d", list.page);
    putfield(list.form, "page_number", page, "more_to_come", list.more_to_come ? fmsg("more_to_come", 0) : "", 0);
  }
  // Marking does not depend on the count. An empty page whose first cell was made selectable
  // passes through here too, and mark_cell_notes skips its blank text.
  if (!NotesInUse()) return;
  for (int row = 0; row < selection_rows; ++row)
    for (int column = 0; column < selection_columns; ++column)
      if (list.present[row][column]) mark_cell_notes(list, row, column, list.cells[row][column]);
}

// The got-key becomes F14 in mode "N" as well as "A" once the text is not empty. A caller that
// still needs the operator's key has to read it before marking notes.
void ExplosionNotes(const char* mode, const SelectionList& list, int row, int column, const char* text) {
  if (!NotesInUse()) return;
  if (!text || !*text) {
    bell();
    return;
  }
  const std::string key = ExplosionCellKey(list, row, column);
  NotesField(mode, list.form, list.column_file[column], 1, key.c_str(), list.column_field[column], row + 1, text);
  *Getgotkey() = fkey::f14;
}

namespace {
// Parts that a record's file does not supply stay empty and are handed to the enquiry as empty
// strings.
struct ActualParts {
  std::string user, group, charge, category, system, component;
};

// The key parts of the charge filters for the record behind a cell; false
// for a file the enquiry has no filters for.
bool actual_parts(const SelectionList& list, int column, const std::string& key, ActualParts* parts) {
  const ExplosionShown& shown = ExplosionShownState();
  const bool remembered = shown.contract[0] != '\0';
  const char* k = key.c_str();
  const int file = list.column_file[column];
  // Reads all four parts from a key in the layout of file 115. It also serves files 113 and 114 on
  // pages of more than two columns, for which ExplosionActuals has built the key as file 115.
  auto covered = [&] {
    parts->user = ExtractUser(k, 115);
    parts->group = ExtractCoverageGroup(k, 115);
    parts->system = ExtractSystem(k, 115);
    parts->component = ExtractComponent(k, 115);
  };
  switch (file) {
    case 106: parts->user = ExtractUser(k, 106); break;
    case 107: parts->group = ExtractCoverageGroup(k, 107); break;
    case 110:
      parts->group = ExtractCoverageGroup(k, 110);
      parts->charge = ExtractCharge(k, 110);
      break;
    case 111:
      parts->group = ExtractCoverageGroup(k, 111);
      parts->charge = ExtractCharge(k, 111);
      parts->category = ExtractPriceCat(k, 111);
      break;
    case 113:
    case 114:
      // Without a remembered contract the key has the column's own layout, so only the system, and
      // for 114 the component, can be taken from it.
      if (!remembered) {
        parts->system = ExtractSystem(k, file);
        if (file == 114) parts->component = ExtractComponent(k, 114);
      } else if (list.columns <= 2) {
        // A page of one or two columns takes the user, group and system from the remembered
        // context. They are blank unless the display was set up with remember_system.
        parts->user = shown.user;
        parts->group = shown.coverage_group;
        parts->system = shown.system;
        if (file == 114) parts->component = ExtractComponent(k, 114);
      } else {
        covered();
      }
      break;
    case 115: covered(); break;
    case 116:
      parts->user = ExtractUser(k, 116);
      parts->group = ExtractCoverageGroup(k, 116);
      break;
    case 119:
      parts->group = ExtractCoverageGroup(k, 119);
      parts->category = ExtractPriceCat(k, 119);
      break;
    default: return false;
  }
  return true;
}
}  // namespace

void ExplosionActuals(const SelectionList& list, int row, int column, const char* text) {
  if (!text || !*text) {
    bell();
    return;
  }
  const ExplosionShown& shown = ExplosionShownState();
  const int file = list.column_file[column];
  std::string key;
  // The file number is changed in a copy of the list, so only the key is built as 115.
  // actual_parts still gets the original list and chooses its case by 113 or 114.
  if (shown.contract[0] && (file == 113 || file == 114)) {
    SelectionList as_covered = list;
    as_covered.column_file[column] = 115;
    key = ExplosionCellKey(as_covered, row, column);
  } else {
    key = ExplosionCellKey(list, row, column);
  }
  ActualParts parts;
  // A file without a case gets a message, and the enquiry is not opened.
  if (!actual_parts(list, column, key, &parts)) {
    poplist("No case yet", 0);
    return;
  }
  // The contract comes from the display that was last set up, not from the list passed in.
  charge_enquiry_browse(1, 0, nullptr, " ", "C", "", shown.contract, parts.user.c_str(), parts.group.c_str(),
                        parts.charge.c_str(), parts.category.c_str(), parts.system.c_str(), parts.component.c_str());
  *Getgotkey() = fkey::f12;
}

void ToggleHeading(const char* mode, const SelectionList& list) {
  // A null mode counts as an unknown letter: the choice stays and the rows are only drawn again.
  const char letter = mode ? *mode : '\0';
  if (letter == 'B' || letter == 'P')
    heading_choice() = letter;
  else if (letter == 'T')
    heading_choice() = heading_choice() == 'P' ? 'B' : 'P';
  const bool bill_to = heading_choice() == 'B';
  putfield(list.form, "toggle_head", fmsg(bill_to ? "bill_to_head" : "price_cat_head", 0), 0);
  for (int row = 0; row < list.rows; ++row) {
    // A fresh blank record for each row, so values of the row before cannot carry over.
    ToggleRow stored{};
    ToggleRowStore("F", row, &stored);
    if (bill_to)
      putarray(list.form, "bill_to", row + 1, stored.bill_to, "bill_to_name", row + 1, stored.bill_to_name, 0);
    else
      putarray(list.form, "price_category", row + 1, stored.price_category, "description", row + 1,
               stored.description, 0);
  }
}
