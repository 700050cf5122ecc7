// The sections tree of a contract: authorised users, their sections,
// covered systems and components, and the actions of its levels.
#include "src/contracts/tree/contract_trees.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen.h"
#include "src/contracts/equipment/covered_level_action.h"
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/sections/section_delete.h"
#include "src/contracts/sections/section_entry.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/sections_display.h"
#include "src/contracts/tree/tree_navigation.h"
#include "src/contracts/users/user_delete.h"
#include "src/contracts/users/user_entry.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/directory/table_directory.h"

namespace {

constexpr const char* sections_form = "explode_sections";

// The first covered-equipment row of the contract that covers the system:
// its user and group; false when the system is not covered.
bool first_cover_of_system(const char* contract, const std::string& system, std::string* user, std::string* group) {
  rbcontu_rec link{};
  int users_first = 1;
  while (AuthUserNext(1, contract, &link, &users_first)) {
    const std::string customer(link.key + 15, 8);
    rbcoveq_rec row{};
    int first = 1;
    while (EquipmentNext(1, contract, customer.c_str(), "", &row, &first))
      if (std::string(row.key + 33, 10) == system) {
        *user = customer;
        *group = std::string(row.key + 23, 10);
        return true;
      }
  }
  return false;
}

// The sections page again, on the row of the most recently changed or
// deleted equipment, section, user or component when a store holds one.
void sections_refresh(contract_maint_ctx* context, SelectionList* tree) {
  std::string key;
  int store = LatestStoredKey({RBCEKeyStore, RBLSKeyStore, RBAUKeyStore, RBICKeyStore}, &key);
  switch (store) {
    case 0:
      SetStartKeys(tree, {StoredKeyPart(key, 15, 8), StoredKeyPart(key, 23, 10), StoredKeyPart(key, 33, 10),
                          StoredKeyPart(key, 43, 10)});
      break;
    case 1: SetStartKeys(tree, {StoredKeyPart(key, 15, 8), StoredKeyPart(key, 23, 10)}); break;
    case 2: SetStartKeys(tree, {StoredKeyPart(key, 15, 8)}); break;
    case 3: {
      std::string user, group;
      if (!first_cover_of_system(context->contract, StoredKeyPart(key, 0, 10), &user, &group))
        store = -1;
      else
        SetStartKeys(tree, {user, group, StoredKeyPart(key, 0, 10), StoredKeyPart(key, 10, 10)});
      break;
    }
    default: break;
  }
  ExplodeSections(sections_form, context, tree, store < 0 ? "R" : "S");
}

// F4 at level 0 of the sections tree: users added one by one, the tree
// shown again after each, until F1 or a lost lock.
void users_add(contract_maint_ctx* context, SelectionList* tree) {
  while (!context->lost && user_entry(context) == fkey::f4) {
    useform(sections_form);
    sections_refresh(context, tree);
  }
}

bool user_level_action(int key, contract_maint_ctx* context, SelectionList* tree) {
  switch (key) {
    case fkey::f4: users_add(context, tree); return true;
    case fkey::f5: user_delete_confirm("delete_user", context); return true;
    case fkey::accept: user_maintain("", context); return true;
    default: return false;
  }
}

// F5 on a section: shown on "delete_live_section", deleted when allowed,
// its key kept for the redisplay and the locks taken again.
void section_level_delete(contract_maint_ctx* context) {
  openform("delete_live_section");
  section_display(context, "delete_live_section");
  if (section_delete(context))
    EditedRowStored(RBLSKeyStore, SectionKey(context->contract, context->customer, context->coverage_group), false,
                    context);
  closform("delete_live_section");
}

bool section_level_action(int key, contract_maint_ctx* context) {
  switch (key) {
    case fkey::f5: section_level_delete(context); return true;
    case fkey::f8: section_maintain("", context); return true;
    default: return false;
  }
}

// The actions of the sections tree by level (0 user, 1 section, 2 covered
// system, 3 component) on the context's row; false when the level has no
// action for the key.
bool sections_level_action(int level, int key, contract_maint_ctx* context, SelectionList* tree) {
  switch (std::min(level, 3)) {
    case 0: return user_level_action(key, context, tree);
    case 1: return section_level_action(key, context);
    default: return covered_level_action(context, *tree, key);
  }
}

bool section_exists(const contract_maint_ctx& context, const SelectionList& tree) {
  rbconts_rec row{};
  const int at = tree.current_row;
  return file_row_or_stop(FileGetRow(rbconts_file, 1, SectionKey(context.contract, tree.cells[at][0],
                                                                  tree.cells[at][1]),
                                     &row, nullptr, 0, 0),
                          FileName(rbconts_file));
}

// Keys the sections tree refuses at the current cell.
bool sections_key_refused(int key, const contract_maint_ctx& context, const SelectionList& tree) {
  const int level = tree.current_column;
  const auto blank = [&](int column) { return tree.cells[tree.current_row][column][0] == '\0'; };
  if (context.enquiry && (key == fkey::f4 || key == fkey::f5)) return true;
  switch (key) {
    case fkey::f8: return level == 0 || (level == 2 && blank(2));
    case fkey::f4: return level == 1 || level >= 3;
    case fkey::f5: return level >= 2 || (level == 1 && !section_exists(context, tree)) || (level == 0 && blank(0));
    case fkey::accept: return level == 1 || (level == 2 && blank(2)) || (level == 0 && blank(0));
    default: return false;
  }
}

// The row of the current cell into the context.
void take_sections_row(contract_maint_ctx* context, const SelectionList& tree) {
  const auto& cells = tree.cells[tree.current_row];
  std::snprintf(context->customer, sizeof context->customer, "%s", cells[0]);
  std::snprintf(context->coverage_group, sizeof context->coverage_group, "%s", cells[1]);
  std::snprintf(context->system, sizeof context->system, "%s", cells[2]);
  std::snprintf(context->component, sizeof context->component, "%s", cells[3]);
  context->price_category[0] = '\0';
  rbcovgp_rec group{};
  // A group table that fails is not a shared group: the run stops. A
  // company without coverage groups shares none.
  const bool own = optional_file_row_or_stop(
      FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group), &group, nullptr, 0, 0),
      rbcovgp_file, 1, FileName(rbcovgp_file));
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", own ? context->contract : "");
}

// One choice in the sections tree and its action; the key.
int sections_select(contract_maint_ctx* context, SelectionList* tree) {
  for (;;) {
    TreeKeys(sections_form, *context, "f_cov_groups", "f_coverage", "f_toggle");
    ExplosionMenu(tree);
    const int key = *Getgotkey();
    if (TreeContractKey(sections_form, key, context)) continue;
    if (key == fkey::abandon || key == fkey::lookup) return key;
    if (key == fkey::f3 || key == fkey::f6 || key == fkey::f7) {
      ExplodeSections(sections_form, context, tree, "P");
      return key;
    }
    if (sections_key_refused(key, *context, *tree)) {
      bell();
      continue;
    }
    take_sections_row(context, *tree);
    bool acted;
    {
      ScopedApp app("rb", tree->current_column >= 2 && key == fkey::accept
                      ? (context->enquiry ? "system_enquiry" : "system_entry")
                      : (context->enquiry ? "coverage_group_enq" : "coverage_group_entry"));
      acted = sections_level_action(tree->current_column, key, context, tree);
    }
    if (!acted) {
      bell();
      continue;
    }
    if (context->lost) {
      if (context->lock_failure != -3) return -1;
      context->lost = 0;
    }
    useform(sections_form);
    sections_refresh(context, tree);
    return -1;
  }
}

}  // namespace

void contract_sections_tree(contract_maint_ctx* context) {
  int sequence = 0;
  char empty[2] = "";
  RBAUKeyStore(empty, "I", 0, &sequence);
  RBLSKeyStore(empty, "I", 0, &sequence);
  RBCEKeyStore(empty, "I", 0, &sequence);
  RBICKeyStore(empty, "I", 0, &sequence);
  openform(sections_form);
  TreeShowContract(sections_form, *context);
  SelectionList tree;
  ExplodeSections(sections_form, context, &tree, "I");
  int key = -1;
  while (key != fkey::abandon && key != fkey::lookup && !context->lost) key = sections_select(context, &tree);
  usekey(sections_form, 0);
  closform(sections_form);
}

