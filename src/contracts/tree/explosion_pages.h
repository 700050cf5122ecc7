// The rows of a whole explosion tree in display order, and the choice of the
// page of them that a display shows: the first page, the same page again,
// the next or previous page, or the page holding a remembered record.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/selection_list.h"

// One row of a tree: the key part of each level (parents filled), which
// cells start a record of their own (selectable), the row owner, the
// record keys that start on the row (column, full key), the field values
// it shows and what the heading toggle shows on it.
struct ExplosionRow {
  std::string cells[selection_columns];
  bool present[selection_columns] = {};
  std::string owner;
  std::vector<std::pair<int, std::string>> records;
  std::vector<std::pair<std::string, std::string>> fields;
  // Fields shown besides when the row is the first of a page (the parent
  // it hangs from).
  std::vector<std::pair<std::string, std::string>> page_top_fields;
  ToggleRow toggle{};
};
using ExplosionRows = std::vector<ExplosionRow>;

// Chooses the page for the display mode ("I" first display, "R" the same
// page, "P" after F6 or F7, "S" the page of the remembered record whose key
// is the key prefix followed by the start keys; got-key 3 starts at page 1),
// fills the list's cells with it and shows its fields on the list's form.
// An empty tree with a selectable top gets one present empty cell. Returns
// the number of rows shown; the index of the first row shown into
// first_shown when given.
int ExplosionShowPage(SelectionList* list, const char* mode, const ExplosionRows& rows, bool empty_selectable,
                      int* first_shown = nullptr);

// A column of a display: its form field, format and file.
struct ExplosionColumn {
  const char* field;
  const char* format;
  int file;
};
// The common start of a display: in mode "I" (or after F3) the list set up
// on the form with the columns and the context's flags, and what it shows
// remembered (with the user, coverage group and system when asked); in mode
// "R" the page's first row kept as the start keys; the list's form made
// current.
void ExplosionDisplaySetup(SelectionList* list, const char* form, const char* mode, int list_file,
                           const std::string& prefix, const contract_maint_ctx& context,
                           std::initializer_list<ExplosionColumn> columns, bool remember_system);
