// Navigating the coverage-group and sections trees of a contract, and the
// actions of their levels.
#include "src/contracts/tree/contract_trees.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/features.h"
#include "platform/core/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/charges/actual_readers.h"
#include "src/contracts/charges/charge_enquiry.h"
#include "src/contracts/coverage_groups/tree_actions.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/sections/section_delete.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/sections_display.h"
#include "src/contracts/users/user_delete.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Drives the coverage-group tree and the sections tree of a contract as loops: offer the keys, let
// ExplosionMenu take a choice, read the key from Getgotkey and act on it. F2 in the first tree
// runs the second one inside it and then comes back. The SelectionList carries the page, current
// row and column between steps, and context carries the contract, the selected codes and the lost
// flag that ends both loops. Deletions leave their keys in key stores, from which the sections
// page finds its place again.
constexpr const char* cg_form = "explode_contract_cgs";
constexpr const char* sections_form = "explode_sections";

void show_contract(const char* form, const contract_maint_ctx& context) {
  putfield(form, "contract_number", context.contract, "customer_name", CustomerName(context.header.customer, 0), 0);
}

// F11 and F13 of both trees: the contract's charges, the header's notes.
bool contract_key(const char* form, int key, contract_maint_ctx* context) {
  // A key whose condition fails is not consumed: the answer is false, and the caller goes on to
  // its other keys and finally the bell.
  if (key == fkey::f11 && context->actuals_allowed) {
    charge_enquiry_browse(1, 0, nullptr, "", "C", "", context->contract, "", "", "", "", "", "");
    return true;
  }
  if (key == fkey::f13 && NotesInUse()) {
    NotesExistMark("A", form, 105, 2, context->contract);
    return true;
  }
  return false;
}

// The keys of a tree besides the menu's: F2 to the other tree, F8, F5 where
// the tree deletes, F11 and F13 as the context allows.
void tree_keys(const char* form, const contract_maint_ctx& context, const char* other_tree,
               const char* eighth_caption, bool deletions) {
  usekey(form, 0);
  usekey(form, fkey::lookup, other_tree, fkey::f8, eighth_caption, 0);
  if (!context.enquiry && deletions) usekey(form, fkey::f5, fmsg("5", 0), 0);
  if (context.actuals_allowed) usekey(form, fkey::f11, "f_contract_actuals", 0);
  if (NotesInUse()) usekey(form, fkey::f13, "f_contract_notes", 0);
}

// The sections page again, on the most recently deleted or changed user or
// section when a key store holds one.
void sections_refresh(contract_maint_ctx* context, SelectionList* tree) {
  char user_key[121] = "", section_key[121] = "";
  int user_sequence = -1, section_sequence = -1;
  const int user_found = RBAUKeyStore(user_key, "F", 0, &user_sequence);
  const int section_found = RBLSKeyStore(section_key, "F", 0, &section_sequence);
  // With nothing stored there is no place to return to, so the page is redrawn in mode "R" and the
  // start keys stay as they are.
  if (user_found != 1 && section_found != 1) {
    ExplodeSections(sections_form, context, tree, "R");
    return;
  }
  // Both start keys are cleared first, so that after a user key the second level stays empty and
  // no coverage group of an earlier redisplay narrows the start.
  std::memset(tree->start_keys, 0, sizeof tree->start_keys);
  // When both stores hold a key the higher sequence wins; on equal numbers the user key is taken.
  // With user 4 and section 5, the page starts at the section.
  const bool section_newer = section_found == 1 && (user_found != 1 || section_sequence > user_sequence);
  const std::string key = section_newer ? section_key : user_key;
  // The key is fixed in width: contract in characters 0 to 14, customer in 15 to 22, coverage
  // group in 23 to 32. It must have at least 15 characters, since substr throws when it starts
  // beyond the end.
  std::snprintf(tree->start_keys[0], sizeof tree->start_keys[0], "%s", fit_text(key.substr(15, 8).c_str(), 8).c_str());
  if (section_newer)
    std::snprintf(tree->start_keys[1], sizeof tree->start_keys[1], "%s",
                  fit_text(key.size() > 23 ? key.substr(23, 10).c_str() : "", 10).c_str());
  ExplodeSections(sections_form, context, tree, "S");
}

bool section_exists(const contract_maint_ctx& context, const SelectionList& tree) {
  rbconts_rec row{};
  const int at = tree.current_row;
  return FileGetRow(rbconts_file, 1, SectionKey(context.contract, tree.cells[at][0], tree.cells[at][1]), &row,
                    nullptr, 0, 0) != 0;
}

// F5 on a section: shown on "delete_live_section", deleted when allowed,
// its key kept for the redisplay and the locks taken again.
void section_level_delete(contract_maint_ctx* context, SelectionList* tree) {
  const int at = tree->current_row;
  // The row's codes go into context first, because section_delete is given only the context, and
  // the stored key below is built from the same two fields.
  std::snprintf(context->customer, sizeof context->customer, "%s", tree->cells[at][0]);
  std::snprintf(context->coverage_group, sizeof context->coverage_group, "%s", tree->cells[at][1]);
  openform("delete_live_section");
  putfield("delete_live_section", "customer", context->customer, "coverage_group", context->coverage_group, 0);
  if (section_delete(context)) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", SectionKey(context->contract, context->customer, context->coverage_group));
    int sequence = 0;
    // The key is stored only after a deletion that went through; sections_refresh then reopens the
    // page at that place. The callers test context->lost before they redisplay.
    RBLSKeyStore(key, "S", 0, &sequence);
    RBContractMaintLock('U', context, -1);
    RBContractMaintLock('L', context, -1);
  }
  closform("delete_live_section");
}

// One choice in the sections tree and its action; the key.
int sections_select(contract_maint_ctx* context, SelectionList* tree) {
  // Keys that do nothing here ring the bell and ask again. F1 and F2 come back as themselves and
  // end the caller's loop; paging keys and a finished deletion (-1) also return, but the caller
  // then calls again unless the contract is lost.
  for (;;) {
    tree_keys(sections_form, *context, "f_cov_groups", "f_coverage", true);
    ExplosionMenu(tree);
    const int key = *Getgotkey();
    if (contract_key(sections_form, key, context)) continue;
    if (key == fkey::abandon || key == fkey::lookup) return key;
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeSections(sections_form, context, tree, "P");
      return key;
    }
    const int level = tree->current_column;
    const char* customer = tree->cells[tree->current_row][0];
    // What F5 deletes depends on the column: column 0 is a user, column 1 a section. The customer
    // must be filled, so an empty row falls through to the bell, as does F5 during an enquiry.
    if (key == fkey::f5 && level == 0 && !context->enquiry && customer[0] != '\0') {
      std::snprintf(context->customer, sizeof context->customer, "%s", customer);
      user_delete_confirm("delete_user", context);
      useform(sections_form);
      if (!context->lost) sections_refresh(context, tree);
      return -1;
    }
    if (key == fkey::f5 && level == 1 && !context->enquiry && section_exists(*context, *tree)) {
      section_level_delete(context, tree);
      useform(sections_form);
      if (!context->lost) sections_refresh(context, tree);
      return -1;
    }
    bell();
  }
}

}  // namespace

bool contract_has_no_actuals(const contract_maint_ctx* context, int include_reversed) {
  return !ActualChargesExist(context->contract, "", "", "", "", "", "", include_reversed, 0);
}

void contract_sections_tree(contract_maint_ctx* context) {
  int sequence = 0;
  char empty[2] = "";
  // The stores are emptied on each entry; otherwise a key left from an earlier visit would make
  // sections_refresh jump to a place that has nothing to do with this one.
  RBAUKeyStore(empty, "I", 0, &sequence);
  RBLSKeyStore(empty, "I", 0, &sequence);
  RBCEKeyStore(empty, "I", 0, &sequence);
  RBICKeyStore(empty, "I", 0, &sequence);
  openform(sections_form);
  show_contract(sections_form, *context);
  SelectionList tree;
  ExplodeSections(sections_form, context, &tree, "I");
  int key = -1;
  while (key != fkey::abandon && key != fkey::lookup && !context->lost) key = sections_select(context, &tree);
  usekey(sections_form, 0);
  closform(sections_form);
}

int contract_cg_tree(contract_maint_ctx* context, SelectionList* tree) {
  openform(cg_form);
  show_contract(cg_form, *context);
  ExplodeContractCoverageGroups(cg_form, context, tree, "I");
  coverage_tree_first_groups(context, tree);
  int key = -1;
  // F1 and F8 leave the loop. F2 does not: its key is returned only when the contract was lost
  // during the sections tree, and -1 is returned if it was lost before any key was read.
  while (!context->lost) {
    tree_keys(cg_form, *context, "f_sections", "f_header", true);
    if (!context->enquiry) usekey(cg_form, fkey::f4, fmsg("f_add", 0), 0);
    ExplosionMenu(tree);
    key = *Getgotkey();
    if (contract_key(cg_form, key, context)) continue;
    if (key == fkey::abandon || key == fkey::f8) break;
    if (key == fkey::lookup) {
      // The form is closed around the sections tree and the page is then built anew with "I",
      // because deletions made there may have changed what this tree shows.
      closform(cg_form);
      contract_sections_tree(context);
      openform(cg_form);
      show_contract(cg_form, *context);
      ExplodeContractCoverageGroups(cg_form, context, tree, "I");
      continue;
    }
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeContractCoverageGroups(cg_form, context, tree, "P");
      continue;
    }
    // Keys not dealt with so far go to the coverage tree's own actions, F4 and F5 among them;
    // false means that nothing took the key.
    if (coverage_tree_action(key, context, tree)) continue;
    bell();
  }
  usekey(cg_form, 0);
  closform(cg_form);
  return key;
}
