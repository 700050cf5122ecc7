// The coverage-group tree of a contract: its coverage groups with their
// charges and price categories, and the actions of its levels.
#include "src/contracts/tree/contract_trees.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/coverage_groups/tree_actions.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/tree_navigation.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr const char* cg_form = "explode_contract_cgs";

// The coverage-group page again, on the row of the most recently changed
// price band, price category, charge or coverage group when a store holds
// one (a price band places the cursor on its category).
void cg_refresh(contract_maint_ctx* context, SelectionList* tree) {
  std::string key;
  const int store = LatestStoredKey({RBPBKeyStore, RBPCKeyStore, RBCHKeyStore, RBCCKeyStore}, &key);
  if (store < 0) {
    ExplodeContractCoverageGroups(cg_form, context, tree, "R");
    return;
  }
  if (store <= 1)
    SetStartKeys(tree, {StoredKeyPart(key, 15, 10), StoredKeyPart(key, 25, 10), StoredKeyPart(key, 35, 16)});
  else if (store == 2)
    SetStartKeys(tree, {StoredKeyPart(key, 15, 10), StoredKeyPart(key, 25, 10)});
  else
    SetStartKeys(tree, {StoredKeyPart(key, 15, 10)});
  ExplodeContractCoverageGroups(cg_form, context, tree, "S");
}

// The actions of the coverage-group tree by level (0 coverage group, 1
// charge, 2 price category) on the context's row; false when the level has
// no action for the key. The key is left in the got-key value.
bool cg_level_action(int level, int key, contract_maint_ctx* context) {
  return coverage_level_action(level, key, context);
}

bool tree_has_coverage_groups(const char* contract) {
  rbcontc_rec link{};
  int first = 1;
  return ContractCoverageNext(1, contract, &link, &first) != 0;
}

// Keys of the coverage-group tree that the current cell refuses.
bool cg_key_refused(int key, const contract_maint_ctx& context, const SelectionList& tree) {
  if (context.enquiry && (key == fkey::f4 || key == fkey::f5)) return true;
  return (key == fkey::f5 || key == fkey::accept) && tree.cells[tree.current_row][tree.current_column][0] == '\0';
}

// The row of the current cell into the context: its group private to the
// contract (locked above level 0) or shared and read-only. False when the
// group lock could not be taken.
bool take_cg_row(int key, contract_maint_ctx* context, const SelectionList& tree) {
  const auto& cells = tree.cells[tree.current_row];
  const int level = tree.current_column;
  std::snprintf(context->coverage_group, sizeof context->coverage_group, "%s", cells[0]);
  std::snprintf(context->charge, sizeof context->charge, "%s", cells[1]);
  const std::string category = cells[2];
  std::snprintf(context->price_category, sizeof context->price_category, "%s", category.substr(0, 10).c_str());
  context->price_category_date = category.size() > 10 ? std::atoi(category.substr(10, 6).c_str()) : 0;
  context->group_read_only = context->enquiry;
  context->coverage_contract[0] = '\0';
  if (level > 0 || key != fkey::f4) {
    rbcovgp_rec group{};
    // A group table that fails is not a shared group: the run stops.
    if (file_row_or_stop(FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group),
                                    &group, nullptr, 0, 0),
                         FileName(rbcovgp_file))) {
      std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", context->contract);
    } else {
      context->group_read_only = 1;
    }
  }
  if (level > 0 && !context->group_read_only) {
    context->lock_group = 1;
    context->group_wait = 1;
    context->group_missing = -1;
    if (!RBContractMaintLock('L', context, rbcovgp_file)) return false;
  }
  return true;
}

// One choice in the coverage-group tree and its action; the key.
int cg_select(contract_maint_ctx* context, SelectionList* tree) {
  for (;;) {
    TreeKeys(cg_form, *context, "f_sections", "f_header", nullptr);
    ExplosionMenu(tree);
    const int key = *Getgotkey();
    if (TreeContractKey(cg_form, key, context)) continue;
    if (key == fkey::abandon || key == fkey::lookup || key == fkey::f8) return key;
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeContractCoverageGroups(cg_form, context, tree, "P");
      return key;
    }
    if (cg_key_refused(key, *context, *tree)) {
      bell();
      continue;
    }
    if (!take_cg_row(key, context, *tree)) return -1;
    // The level's screens draw on their own forms: the tree's form is closed
    // while they run and opened again afterwards.
    closform(cg_form);
    const bool acted = cg_level_action(tree->current_column, key, context);
    openform(cg_form);
    TreeShowContract(cg_form, *context);
    if (!acted) bell();
    if (context->lost) {
      if (context->lock_failure != -2) return -1;
      context->lost = 0;
    }
    useform(cg_form);
    cg_refresh(context, tree);
    return -1;
  }
}

}  // namespace

bool contract_has_no_actuals(const contract_maint_ctx* context, int include_reversed) {
  return !ActualChargesExist(context->contract, "", "", "", "", "", "", include_reversed, 0);
}

int contract_cg_tree(contract_maint_ctx* context, SelectionList* tree) {
  if (!tree_has_coverage_groups(context->contract)) {
    if (cg_level_action(0, fkey::f4, context)) return context->lost ? fkey::abandon : *Getgotkey();
  }
  openform(cg_form);
  TreeShowContract(cg_form, *context);
  ExplodeContractCoverageGroups(cg_form, context, tree, "I");
  int key = -1;
  while (!context->lost) {
    key = cg_select(context, tree);
    context->lock_group = 0;
    RBContractMaintLock('U', context, rbcovgp_file);
    if (key == fkey::abandon || key == fkey::f8) break;
    if (key == fkey::lookup) {
      closform(cg_form);
      contract_sections_tree(context);
      openform(cg_form);
      TreeShowContract(cg_form, *context);
      ExplodeContractCoverageGroups(cg_form, context, tree, "I");
    }
  }
  usekey(cg_form, 0);
  closform(cg_form);
  return key;
}
