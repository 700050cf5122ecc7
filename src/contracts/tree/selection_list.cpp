// The columns, cell keys, paging anchors, remembered-record search and
// heading-toggle rows of explosion pages.
#include "src/contracts/tree/selection_list.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/contracts/forms/contract_prompts.h"

// Keeps the state of an explosion list between pages: its columns, the keys of its cells, the
// current cell and the search for a remembered record. Columns are added from 0 upwards, because
// column 0 sets the row count that later columns are checked against. The search state and toggle
// rows are single static objects, so all lists share them and a new search has to clear what the
// last one left.
void AddSelRec(SelectionList* list, int column, const char* field, const char* format, int file) {
  if (column >= list->columns || column < 0 || column >= selection_columns) {
    poplist("AddSelRec - too many elements", 0);
    finish(0);
  }
  if (column == 0)
    list->rows = ArraySizeCheck(list->form, field, selection_rows, -1);
  else
    ArraySizeCheck(list->form, field, selection_rows, list->rows);
  std::snprintf(list->column_field[column], sizeof list->column_field[column], "%s", field);
  std::snprintf(list->column_format[column], sizeof list->column_format[column], "%s", format);
  list->column_file[column] = file;
}

// For files 113 and 114 in a list of three or more columns the key starts at column 2, without the
// prefix: a component at column 3 gives system plus component. For files 110 and 111 a row without
// an owner has the first 15 characters blanked.
std::string ExplosionCellKey(const SelectionList& list, int row, int column) {
  const int file = list.column_file[column];
  std::string key;
  int from = 0;
  if ((file == 113 || file == 114) && list.columns >= 3) {
    from = 2;
  } else {
    key = list.key_prefix;
    if ((file == 110 || file == 111) && list.row_owner[row][0] == '\0' && key.size() >= 15)
      key.replace(0, 15, std::string(15, ' '));
  }
  for (int at = from; at <= column; ++at) key += list.cells[row][at];
  return key;
}

// Gives the last row whose first cell is filled. An empty first row gives -1 and sets key 3.
int ExplosionAnchorRow(const SelectionList& list) {
  if (list.cells[0][0][0] == '\0') {
    *Getgotkey() = 3;
    return -1;
  }
  int anchor = 0;
  for (int row = 1; row < selection_rows; ++row)
    if (list.cells[row][0][0] != '\0') anchor = row;
  return anchor;
}

void ExplosionSaveTop(SelectionList* list) {
  std::memcpy(list->start_keys, list->cells[0], sizeof list->start_keys);
}

void ExplosionCursorToMenu(SelectionList* list) {
  int field = 0;
  for (int row = 0; row < selection_rows; ++row)
    for (int column = 0; column < selection_columns; ++column) {
      if (!list->present[row][column]) continue;
      ++field;
      if (row == list->current_row && column == list->current_column) {
        list->menu_position = field;
        return;
      }
    }
}

// The reverse of ExplosionCursorToMenu: both count present cells row by row from 1. A number
// beyond the last cell changes nothing.
void ExplosionCurrentCell(SelectionList* list, int field_number) {
  int field = 0;
  for (int row = 0; row < selection_rows; ++row)
    for (int column = 0; column < selection_columns; ++column) {
      if (!list->present[row][column]) continue;
      if (++field == field_number) {
        list->current_row = row;
        list->current_column = column;
        list->menu_position = field_number;
        return;
      }
    }
}

ExplosionSearch& ExplosionSearchState() {
  static ExplosionSearch state;
  return state;
}

void ExplosionSearchClear() { ExplosionSearchState() = ExplosionSearch{}; }

// A record past the wanted key becomes the wanted key and matches. Looking for "B", "A" fails and
// "C" is then taken as found.
bool ExplosionSearchCompare(const std::string& record_key) {
  ExplosionSearch& search = ExplosionSearchState();
  search.last_key = record_key;
  search.read_any = 1;
  if (record_key > search.key) search.key = record_key;
  if (record_key != search.key) return false;
  search.found = 1;
  return true;
}

int SearchLoopCheck(int pass) {
  ExplosionSearch& search = ExplosionSearchState();
  if (!search.read_any) {
    *Getgotkey() = 3;
    return 0;
  }
  // The next pass looks for the last record read; clearing read_any lets it notice when it reads
  // nothing.
  if (pass < 2) {
    search.key = search.last_key;
    search.read_any = 0;
    return 1;
  }
  poplist("Search will loop, F3 assumed", 0);
  *Getgotkey() = 3;
  return 0;
}

namespace {
ToggleRow (&toggle_rows())[selection_rows] {
  static ToggleRow rows[selection_rows];
  return rows;
}
}  // namespace

// Mode "S" copies in and "F" copies out; for a row out of range the caller's data stays as it was.
void ToggleRowStore(const char* mode, int row, ToggleRow* data) {
  if (row < 0 || row >= selection_rows || !data || !mode) return;
  if (*mode == 'S')
    toggle_rows()[row] = *data;
  else if (*mode == 'F')
    *data = toggle_rows()[row];
}
