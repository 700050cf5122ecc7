// Clearing the contract maintenance context and setting up explosion pages.
#include "src/contracts/forms/contract_context.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"

// Puts the maintenance context and the in-memory page of an explosion display into a known
// starting state. Setting up a list runs the page clearing as one of its steps, and that clearing
// reads the shared got-key value to move the page number.
void ContractContextClear(contract_maint_ctx* context) { *context = contract_maint_ctx{}; }

void SelectionListSetup(const char* form, SelectionList* list, int columns, int list_file, const char* key_prefix,
                        int enquiry, int actuals_allowed) {
  *list = SelectionList{};
  std::snprintf(list->form, sizeof list->form, "%s", form ? form : "");
  list->list_file = list_file;
  std::snprintf(list->key_prefix, sizeof list->key_prefix, "%s", key_prefix ? key_prefix : "");
  SelectionListClearPage(list, 1);
  for (int column = 0; column < selection_columns; ++column) list->column_file[column] = -1;
  list->rows = selection_rows;
  list->columns = columns;
  list->current_row = list->current_column = 0;
  // Has to follow the page clearing, which may have moved the number already: a got-key value of 7
  // left from an earlier screen would give page -1.
  list->page = 1;
  list->enquiry = enquiry;
  list->actuals_allowed = actuals_allowed;
}

// Column fields, formats, files and start keys stay as they are, so the same display can be filled
// again.
void SelectionListClearPage(SelectionList* list, int reset_menu) {
  std::memset(list->cells, 0, sizeof list->cells);
  std::memset(list->present, 0, sizeof list->present);
  std::memset(list->row_owner, 0, sizeof list->row_owner);
  if (*Getgotkey() == 6) ++list->page;
  if (*Getgotkey() == 7) --list->page;
  if (reset_menu) list->menu_position = 0;
  list->more_to_come = 0;
}
