// The operator's moves over an explosion page: the menu over its cells, the
// page line, notes and actual charges of a cell, and the heading toggle.
#pragma once

#include "src/contracts/forms/contract_context.h"

// What the display last set up shows, for the actual charges of a cell:
// the contract, and for the covered-system and components displays also
// the user, coverage group and system of the context.
struct ExplosionShown {
  char contract[16];
  char user[9];
  char coverage_group[11];
  char system[11];
};
ExplosionShown& ExplosionShownState();

// Declares the present cells of the page (bound to the copy) as the menu's
// fields 1..n, marking the notes of each; returns n.
int ExplosionFields(SelectionList* list, char (*copy)[selection_columns][21]);
// The keys of the menu on the list's form.
void ExplosionKeys(const SelectionList& list);
// The operator's choice on a filled page; the key is left in the got-key
// value, the current cell recorded except after F1, F3, F6 and F7.
void ExplosionMenu(SelectionList* list);
// With a count above 0: the page number and the more-to-come text; then the
// notes markers of the present cells.
void ExplosionPageLine(int count, const SelectionList& list);
// The notes of a cell ("A" view and maintain, "N" mark); the bell for an
// empty cell.
void ExplosionNotes(const char* mode, const SelectionList& list, int row, int column, const char* text);
// The actual-charge enquiry on the record behind a cell; got-key 12.
void ExplosionActuals(const SelectionList& list, int row, int column, const char* text);
// "P" price-category columns, "B" bill-to columns, "T" switches, any other
// letter keeps the choice; shows the stored rows under the chosen heading.
void ToggleHeading(const char* mode, const SelectionList& list);
