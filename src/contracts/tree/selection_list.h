// The working of an explosion page: its columns, the keys behind its cells,
// its paging anchors, the search for a remembered record and the per-row
// store of the heading toggle.
#pragma once

#include <string>

#include "src/contracts/forms/contract_context.h"

// Declares column n of the list: its form field, format and file number.
// A column beyond the declared count ends the run ("AddSelRec - too many
// elements"); column 0 takes the page's rows from the field's array size,
// a later column's array must have as many elements ("invalid_array_size").
void AddSelRec(SelectionList* list, int column, const char* field, const char* format, int file);

// The full key of the record behind the cell (row, column).
std::string ExplosionCellKey(const SelectionList& list, int row, int column);

// The last row whose first cell is not empty; -1 (and got-key 3) when row 0
// is empty.
int ExplosionAnchorRow(const SelectionList& list);
// Row 0's cells become the start keys (the same page shown again).
void ExplosionSaveTop(SelectionList* list);
// The menu's field number of the current cell: present cells counted in row
// order up to it; set as the menu position.
void ExplosionCursorToMenu(SelectionList* list);
// Records the cell of the menu's field number as the current cell, and the
// field number as the menu position.
void ExplosionCurrentCell(SelectionList* list, int field_number);

// The search for a remembered record, shared by every list of the run.
struct ExplosionSearch {
  int searching = 0;
  int found = 0;
  std::string key;       // the key looked for
  std::string last_key;  // the last key a loader read
  int read_any = 0;      // a record was read in this pass
};
ExplosionSearch& ExplosionSearchState();
// Clears the search state.
void ExplosionSearchClear();
// A record's key in search mode: a greater key becomes the key looked for
// (so the first record at or after it is found); true, with the found flag
// set, when the keys are equal.
bool ExplosionSearchCompare(const std::string& record_key);
// After a pass without a find: 1 when another pass is to run (the key looked
// for is then the last key read); 0 when the search gives up with got-key 3
// (nothing read, or the second pass failed: "Search will loop, F3 assumed").
int SearchLoopCheck(int pass);

// The price category and bill-to of one row, shown by the heading toggle.
struct ToggleRow {
  char price_category[11];
  char description[41];
  char bill_to[9];
  char bill_to_name[34];
};
// "S" stores the row, "F" fetches it (rows 0 to 15; others are ignored).
void ToggleRowStore(const char* mode, int row, ToggleRow* data);
