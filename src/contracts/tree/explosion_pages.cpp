// Choosing and showing the page of an explosion tree.
#include "src/contracts/tree/explosion_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/selection_list.h"

namespace {

// The separator after every cell keeps the column borders: "AB","C" and "A","BC" give different
// strings. Being lower than printable characters, it also sorts "A" before "AB".
std::string row_tuple(const std::string (&cells)[selection_columns]) {
  std::string joined;
  for (const std::string& cell : cells) joined += cell + '\x01';
  return joined;
}

// Must use the same separator as row_tuple, since row_at_start_keys compares the two strings
// directly.
std::string start_tuple(const SelectionList& list) {
  std::string joined;
  for (const auto& key : list.start_keys) joined += std::string(key) + '\x01';
  return joined;
}

// The index of the first row at or after the start keys.
int row_at_start_keys(const SelectionList& list, const ExplosionRows& rows) {
  // Relies on the rows being in ascending order of their cells. With rows A, C and D, a start key
  // of B gives index 1.
  const std::string wanted = start_tuple(list);
  for (std::size_t at = 0; at < rows.size(); ++at)
    if (row_tuple(rows[at].cells) >= wanted) return static_cast<int>(at);
  // When every row sorts before the start keys, the list is shown from its top.
  return 0;
}

// The index of the row whose cells equal the page row's, -1 when none.
int row_of_page_row(const SelectionList& list, int page_row, const ExplosionRows& rows) {
  // Compares whole rows, parent cells included. The page holds its cells in fixed-size fields, so
  // only values that fitted can be found again; of equal rows the first is taken.
  std::string cells[selection_columns];
  for (int column = 0; column < selection_columns; ++column) cells[column] = list.cells[page_row][column];
  const std::string wanted = row_tuple(cells);
  for (std::size_t at = 0; at < rows.size(); ++at)
    if (row_tuple(rows[at].cells) == wanted) return static_cast<int>(at);
  return -1;
}

// The first row of the next (F6) or previous (F7) page; -1 (and got-key 3)
// when there is none.
int paged_start(const SelectionList& list, const ExplosionRows& rows) {
  // The next page begins one row after the anchor: an anchor found at index 9 gives 10, or F3 when
  // the list has only 10 rows.
  if (*Getgotkey() == fkey::f6) {
    const int anchor = ExplosionAnchorRow(list);
    if (anchor < 0) return -1;
    const int at = row_of_page_row(list, anchor, rows);
    if (at < 0 || at + 1 >= static_cast<int>(rows.size())) {
      *Getgotkey() = fkey::f3;
      return -1;
    }
    return at + 1;
  }
  // From page 1 or 2 the previous page is the first one. The -1 and F3 make ExplosionShowPage
  // start at row 0 and set page 1.
  if (list.page < 3) {
    *Getgotkey() = fkey::f3;
    return -1;
  }
  // With 10 rows a page, a top row at index 25 gives 15, and one at index 7 gives F3. A top row
  // that is no longer found (-1) also ends in F3.
  const int at = row_of_page_row(list, 0, rows);
  if (at - list.rows < 0) {
    *Getgotkey() = fkey::f3;
    return -1;
  }
  return at - list.rows;
}

// The row holding the first record at or after the search key, with its
// column; -1 when the search gives up (got-key 3).
int searched_row(const ExplosionRows& rows, int* column) {
  // Compares against the search state, which the caller must fill first. The rows are gone through
  // again from the top for as long as SearchLoopCheck allows another pass.
  for (int pass = 1;; ++pass) {
    for (std::size_t at = 0; at < rows.size(); ++at)
      for (const auto& record : rows[at].records)
        if (ExplosionSearchCompare(record.second)) {
          *column = record.first;
          return static_cast<int>(at);
        }
    if (!SearchLoopCheck(pass)) return -1;
  }
}

void show_row(const SelectionList& list, const ExplosionRow& row, int occurrence) {
  // The page-top fields go out after the row's own, so on the first line they win where both name
  // the same field.
  for (const auto& field : row.fields) putarray(list.form, field.first.c_str(), occurrence, field.second.c_str(), 0);
  if (occurrence == 1)
    for (const auto& field : row.page_top_fields)
      putarray(list.form, field.first.c_str(), occurrence, field.second.c_str(), 0);
}

}  // namespace

int ExplosionShowPage(SelectionList* list, const char* mode, const ExplosionRows& rows, bool empty_selectable,
                      int* first_shown) {
  // A null mode is treated as "I".
  const char letter = mode ? *mode : 'I';
  int start = 0;
  int found_row = -1, found_column = 0;
  if (letter == 'S') {
    // The search state is shared, so it is cleared before use and again afterwards to leave
    // nothing for the next search.
    ExplosionSearchClear();
    ExplosionSearch& search = ExplosionSearchState();
    search.key = list->key_prefix;
    // The parts are joined without a separator and must follow on from each other as in the record
    // key. cg_refresh, for example, passes the parts at 15, 25 and 35, which are 10, 10 and 16
    // long.
    for (const auto& key : list->start_keys) search.key += key;
    found_row = searched_row(rows, &found_column);
    ExplosionSearchClear();
    if (found_row >= 0) {
      // Goes back to the page boundary: with 10 rows a page, row 23 gives start 20 and page 3, and
      // the cursor lands on page row 3.
      start = found_row - found_row % list->rows;
      list->page = found_row / list->rows + 1;
    }
  } else if (letter == 'R') {
    start = row_at_start_keys(*list, rows);
  } else if (letter == 'P' && *Getgotkey() != fkey::f3) {
    start = paged_start(*list, rows);
  }
  // Saved before the page is cleared. Only in mode "P" does the number left by the clearing stand;
  // for "S" the number worked out above is put back.
  const int page = list->page;
  SelectionListClearPage(list, letter != 'R');
  if (letter != 'P') list->page = page;
  // F3 leads to the first page in every mode, whether it was pressed or set by paging or a search
  // that gave up. An F3 left in the got-key therefore overrides "R" and "S" too.
  if (start < 0 || *Getgotkey() == fkey::f3) {
    start = 0;
    found_row = -1;
    list->page = 1;
  }
  // Start keys serve one display only; old ones must not steer the next.
  std::memset(list->start_keys, 0, sizeof list->start_keys);
  if (first_shown) *first_shown = start;
  const int end = std::min(static_cast<int>(rows.size()), start + list->rows);
  for (int at = start; at < end; ++at) {
    const ExplosionRow& row = rows[static_cast<std::size_t>(at)];
    const int r = at - start;
    // Cells are copied even where they are not present. Paging compares them, and take_cg_row
    // reads the group and charge of a category row from them; the present flag decides only what
    // can be chosen.
    for (int column = 0; column < selection_columns; ++column) {
      std::snprintf(list->cells[r][column], sizeof list->cells[r][column], "%s", row.cells[column].c_str());
      list->present[r][column] = row.present[column] ? 1 : 0;
    }
    // The first row of a page that begins inside a branch offers its parents too.
    if (r == 0)
      for (int column = 0; column < selection_columns; ++column)
        if (!row.cells[column].empty() && column < list->columns) list->present[0][column] = 1;
    std::snprintf(list->row_owner[r], sizeof list->row_owner[r], "%s", row.owner.c_str());
    show_row(*list, row, r + 1);
  }
  // With 25 rows and 10 a page, start 10 ends at 20 and sets the mark; start 20 ends at 25 and
  // clears it.
  list->more_to_come = end < static_cast<int>(rows.size()) ? 1 : 0;
  // Gives an empty list one field, so ExplosionMenu runs the menu and can record a current cell.
  if (rows.empty() && empty_selectable) list->present[0][0] = 1;
  if (found_row >= 0) {
    list->current_row = found_row - start;
    list->current_column = found_column;
    ExplosionCursorToMenu(list);
  }
  return end - start;
}

void ExplosionDisplaySetup(SelectionList* list, const char* form, const char* mode, int list_file,
                           const std::string& prefix, const contract_maint_ctx& context,
                           std::initializer_list<ExplosionColumn> columns, bool remember_system) {
  const char letter = mode ? *mode : 'I';
  // After F3 the list is set up again on the form it already has; the form argument counts only in
  // mode "I".
  if (letter == 'I' || *Getgotkey() == fkey::f3) {
    SelectionListSetup(letter == 'I' ? form : list->form, list, static_cast<int>(columns.size()), list_file,
                       prefix.c_str(), context.enquiry, context.actuals_allowed);
    int at = 0;
    for (const ExplosionColumn& column : columns) AddSelRec(list, at++, column.field, column.format, column.file);
    ExplosionShown& shown = ExplosionShownState();
    // Emptied first, so that the user, group and system of an earlier display do not filter the
    // actual charges of this one.
    shown = ExplosionShown{};
    std::snprintf(shown.contract, sizeof shown.contract, "%s", context.contract);
    if (remember_system) {
      std::snprintf(shown.user, sizeof shown.user, "%s", context.customer);
      std::snprintf(shown.coverage_group, sizeof shown.coverage_group, "%s", context.coverage_group);
      std::snprintf(shown.system, sizeof shown.system, "%s", context.system);
    }
  }
  // Has to come before ExplosionShowPage, which finds its first row for "R" from the start keys
  // and then clears the page.
  if (letter == 'R') ExplosionSaveTop(list);
  useform(list->form);
}
