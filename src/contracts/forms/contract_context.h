// The context shared by the contract maintenance programs of one run, and
// the in-memory page of an explosion display.
#pragma once

#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/contracts/tables/installed_rows.h"

// Cleared by its creator and passed by address to every contract
// maintenance routine.
struct contract_maint_ctx {
  char contract[16];
  char coverage_contract[16];  // the contract for a private group, blank for a shared one
  char customer[9];            // the current authorised user
  char coverage_group[11];
  char charge[11];
  char price_category[11];
  int price_category_date;
  char activity[21];
  char system[11];
  char component[11];
  char charge_usage_type[11];  // decimals of the price-category displays
  char order_number[11];
  int group_read_only;  // charges, categories and activities cannot be added or deleted
  rbconth_rec header;
  rbcovgp_rec coverage_group_row;
  rbcontc_rec contract_coverage_row;
  rbcharg_rec charge_row;
  rbinsys_rec system_row;
  char default_description[41];
  int lost;          // the last lock failed: every loop of every contract screen ends
  int lock_failure;  // 0, -1 contract, -2 coverage group, -3 installed system
  int lock_contract, contract_wait, contract_missing;
  int lock_group, group_wait, group_missing;
  int lock_system, system_wait, system_missing;
  int enquiry;          // display only: no locks, nothing written
  int actuals_allowed;  // the actual-charge keys are offered
};

// Clears the context, its enquiry and actual-charges flags included.
void ContractContextClear(contract_maint_ctx* context);

inline constexpr int selection_rows = 16;
inline constexpr int selection_columns = 6;

// One page of an explosion display: rows of cells, each column a level of
// the tree of records behind them.
struct SelectionList {
  int present[selection_rows][selection_columns];
  char cells[selection_rows][selection_columns][21];
  char form[21];
  char column_field[selection_columns][21];
  char column_format[selection_columns][10];
  int rows;
  int columns;
  int current_row, current_column;
  int page;
  int menu_position;
  char start_keys[selection_columns][21];
  char row_owner[selection_rows][16];
  int list_file;
  char key_prefix[100];
  int column_file[selection_columns];
  int more_to_come;
  int enquiry;
  int actuals_allowed;
};

// Zeroes the list and sets it up for a display: form, list file, key prefix,
// 16 rows of the given columns, page 1 and the two flags.
void SelectionListSetup(const char* form, SelectionList* list, int columns, int list_file, const char* key_prefix,
                        int enquiry, int actuals_allowed);
// Empties the page's cells; got-key 6 adds one to the page, 7 takes one off;
// with the reset flag the menu starts again at its first field.
void SelectionListClearPage(SelectionList* list, int reset_menu);
