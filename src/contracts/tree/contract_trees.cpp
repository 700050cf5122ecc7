// Navigating the coverage-group and sections trees of a contract, and the
// actions of their levels.
#include "src/contracts/tree/contract_trees.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/core/appstate.h"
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
#include "src/contracts/forms/edited_rows.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/forms/notes_marks.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/sections/section_delete.h"
#include "src/contracts/sections/section_entry.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/contracts/tree/explosion_menu.h"
#include "src/contracts/tree/sections_display.h"
#include "src/contracts/users/user_delete.h"
#include "src/contracts/users/user_entry.h"
#include "src/datafile/access/row_locks.h"

namespace {

constexpr const char* cg_form = "explode_contract_cgs";
constexpr const char* sections_form = "explode_sections";

void show_contract(const char* form, const contract_maint_ctx& context) {
  putfield(form, "contract_number", context.contract, "customer_name", CustomerName(context.header.customer, 0), 0);
}

// F11 and F13 of both trees: the contract's charges, the header's notes.
bool contract_key(const char* form, int key, contract_maint_ctx* context) {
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

// The keys of a tree besides the menu's: F2 to the other tree, F8, F4 to
// add and F5 to delete (in enquiry F4 only when the tree gives it another
// use), F11 and F13 as the context allows.
void tree_keys(const char* form, const contract_maint_ctx& context, const char* other_tree,
               const char* eighth_caption, const char* enquiry_f4) {
  usekey(form, 0);
  usekey(form, fkey::lookup, fmsg(other_tree, 0), 0);
  usekey(form, fkey::f8, fmsg(eighth_caption, 0), 0);
  if (!context.enquiry) {
    usekey(form, fkey::f4, fmsg("f_add", 0), 0);
    usekey(form, fkey::f5, fmsg("5", 0), 0);
  } else if (enquiry_f4) {
    usekey(form, fkey::f4, fmsg(enquiry_f4, 0), 0);
  }
  if (context.actuals_allowed) usekey(form, fkey::f11, fmsg("f_contract_actuals", 0), 0);
  if (NotesInUse()) usekey(form, fkey::f13, fmsg("f_contract_notes", 0), 0);
}

using KeyStore = int (*)(char*, const char*, int, int*);

// The key of the store written most recently (ties keep the earlier store
// of the list); its index, or -1 when none holds a key.
int latest_stored_key(std::initializer_list<KeyStore> stores, std::string* key) {
  int best = -1, best_sequence = -1, at = 0;
  for (KeyStore store : stores) {
    char text[121] = "";
    int sequence = -1;
    if (store(text, "F", 0, &sequence) >= 0 && text[0] != '\0' && sequence > best_sequence) {
      best = at;
      best_sequence = sequence;
      *key = text;
    }
    ++at;
  }
  return best;
}

// Key part of a stored key, fitted to its cell.
std::string part(const std::string& key, std::size_t at, int width) {
  return fit_text(key.size() > at ? key.substr(at, static_cast<std::size_t>(width)).c_str() : "", width);
}

void set_start_keys(SelectionList* tree, std::initializer_list<std::string> cells) {
  std::memset(tree->start_keys, 0, sizeof tree->start_keys);
  int column = 0;
  for (const std::string& cell : cells)
    std::snprintf(tree->start_keys[column++], sizeof tree->start_keys[0], "%s", cell.c_str());
}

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
  int store = latest_stored_key({RBCEKeyStore, RBLSKeyStore, RBAUKeyStore, RBICKeyStore}, &key);
  switch (store) {
    case 0: set_start_keys(tree, {part(key, 15, 8), part(key, 23, 10), part(key, 33, 10), part(key, 43, 10)}); break;
    case 1: set_start_keys(tree, {part(key, 15, 8), part(key, 23, 10)}); break;
    case 2: set_start_keys(tree, {part(key, 15, 8)}); break;
    case 3: {
      std::string user, group;
      if (!first_cover_of_system(context->contract, part(key, 0, 10), &user, &group)) store = -1;
      else set_start_keys(tree, {user, group, part(key, 0, 10), part(key, 10, 10)});
      break;
    }
    default: break;
  }
  ExplodeSections(sections_form, context, tree, store < 0 ? "R" : "S");
}

// The coverage-group page again, on the row of the most recently changed
// price band, price category, charge or coverage group when a store holds
// one (a price band places the cursor on its category).
void cg_refresh(contract_maint_ctx* context, SelectionList* tree) {
  std::string key;
  const int store = latest_stored_key({RBPBKeyStore, RBPCKeyStore, RBCHKeyStore, RBCCKeyStore}, &key);
  if (store < 0) {
    ExplodeContractCoverageGroups(cg_form, context, tree, "R");
    return;
  }
  if (store <= 1)
    set_start_keys(tree, {part(key, 15, 10), part(key, 25, 10), part(key, 35, 16)});
  else if (store == 2)
    set_start_keys(tree, {part(key, 15, 10), part(key, 25, 10)});
  else
    set_start_keys(tree, {part(key, 15, 10)});
  ExplodeContractCoverageGroups(cg_form, context, tree, "S");
}

// The actions of the coverage-group tree by level (0 coverage group, 1
// charge, 2 price category) on the context's row; false when the level has
// no action for the key. The key is left in the got-key value.
bool cg_level_action(int level, int key, contract_maint_ctx* context) {
  (void)key;
  (void)context;
  switch (level) {
    default: return false;
  }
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
    default: return false;
  }
}

bool has_coverage_groups(const char* contract) {
  rbcontc_rec link{};
  int first = 1;
  return ContractCoverageNext(1, contract, &link, &first) != 0;
}

bool section_exists(const contract_maint_ctx& context, const SelectionList& tree) {
  rbconts_rec row{};
  const int at = tree.current_row;
  return FileGetRow(rbconts_file, 1, SectionKey(context.contract, tree.cells[at][0], tree.cells[at][1]), &row,
                    nullptr, 0, 0) != 0;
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
  const bool own = FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group), &group,
                              nullptr, 0, 0) != 0;
  std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", own ? context->contract : "");
}

// One choice in the sections tree and its action; the key.
int sections_select(contract_maint_ctx* context, SelectionList* tree) {
  for (;;) {
    tree_keys(sections_form, *context, "f_cov_groups", "f_coverage", "f_toggle");
    ExplosionMenu(tree);
    const int key = *Getgotkey();
    if (contract_key(sections_form, key, context)) continue;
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
    if (FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group), &group, nullptr,
                   0, 0)) {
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
    tree_keys(cg_form, *context, "f_sections", "f_header", nullptr);
    ExplosionMenu(tree);
    const int key = *Getgotkey();
    if (contract_key(cg_form, key, context)) continue;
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
    bool acted;
    {
      ScopedApp app("rb", context->enquiry ? "coverage_group_enq" : "coverage_group_entry");
      acted = cg_level_action(tree->current_column, key, context);
    }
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

void contract_sections_tree(contract_maint_ctx* context) {
  int sequence = 0;
  char empty[2] = "";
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
  if (!has_coverage_groups(context->contract)) {
    bool acted;
    {
      ScopedApp app("rb", context->enquiry ? "coverage_group_enq" : "coverage_group_entry");
      acted = cg_level_action(0, fkey::f4, context);
    }
    if (acted) return context->lost ? fkey::abandon : *Getgotkey();
  }
  openform(cg_form);
  show_contract(cg_form, *context);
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
      show_contract(cg_form, *context);
      ExplodeContractCoverageGroups(cg_form, context, tree, "I");
    }
  }
  usekey(cg_form, 0);
  closform(cg_form);
  return key;
}
