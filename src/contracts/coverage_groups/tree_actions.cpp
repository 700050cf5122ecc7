// The level actions of the coverage-group tree: coverage groups of the
// contract, their charges and the charges' price categories.
#include "src/contracts/coverage_groups/tree_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/appstate.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/common/general_text.h"
#include "src/contracts/contract_charges/charge_entry.h"
#include "src/contracts/coverage_groups/contract_cg.h"
#include "src/contracts/forms/last_key_stores.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/keys/contract_counters.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/price_categories/price_category_entry.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/tree/coverage_display.h"
#include "src/datafile/access/row_locks.h"

namespace {

constexpr const char* tree_form = "explode_contract_cgs";
constexpr int group_lock_lost = -2;

const char* program_of(const contract_maint_ctx* c) {
  return c->enquiry ? "coverage_group_enq" : "coverage_group_entry";
}

// The tree again, on the row of the key stored last (ties keep the earlier
// of price band, price category, charge, coverage group), else as it was.
void tree_refresh(contract_maint_ctx* c, SelectionList* tree) {
  char keys[4][121] = {"", "", "", ""};
  int sequences[4] = {-1, -1, -1, -1};
  const bool found[4] = {RBPBKeyStore(keys[0], "F", 0, &sequences[0]) == 1,
                         RBPCKeyStore(keys[1], "F", 0, &sequences[1]) == 1,
                         RBCHKeyStore(keys[2], "F", 0, &sequences[2]) == 1,
                         RBCCKeyStore(keys[3], "F", 0, &sequences[3]) == 1};
  int newest = -1;
  for (int at = 0; at < 4; ++at)
    if (found[at] && (newest < 0 || sequences[at] > sequences[newest])) newest = at;
  if (newest < 0) {
    ExplodeContractCoverageGroups(tree_form, c, tree, "R");
    return;
  }
  const std::string key = keys[newest];
  std::memset(tree->start_keys, 0, sizeof tree->start_keys);
  const auto part = [&](int column, std::size_t from, std::size_t width) {
    if (key.size() >= from + width)
      std::snprintf(tree->start_keys[column], sizeof tree->start_keys[column], "%s", key.substr(from, width).c_str());
  };
  part(0, 15, keywidth::group);
  if (newest <= 2) part(1, 25, keywidth::charge);
  if (newest <= 1) part(2, 35, keywidth::category + keywidth::date);
  if (newest == 0) part(3, 51, keywidth::band);
  ExplodeContractCoverageGroups(tree_form, c, tree, "S");
}

// The tree's form again after a level's screens, with the contract shown.
void tree_reopen(const contract_maint_ctx* c) {
  openform(tree_form);
  putfield(tree_form, "contract_number", c->contract, "customer_name", CustomerName(c->header.customer, 0), 0);
}

bool charges_missing(const contract_maint_ctx* c) {
  return HowManyCharges("N", c->coverage_contract, c->coverage_group) == 0;
}

bool categories_missing(const contract_maint_ctx* c) {
  return HowManyPriceCategories("N", c->coverage_contract, c->coverage_group, c->charge, "") == 0;
}

void group_level(int key, contract_maint_ctx* c) {
  if (key == fkey::f4)
    contract_cg_entry(c);
  else if (key == fkey::f5)
    contract_cg_delete_confirm("delete_cont_cg", c);
  else
    contract_cg_maintain("", c);
}

void charge_level(int key, contract_maint_ctx* c) {
  if (key == fkey::f4) {
    charge_add(c);
  } else if (key == fkey::f5) {
    if (c->group_read_only)
      fpopmsg("cannot_delete_charge", 0);
    else
      charge_delete("delete_charge", c);
  } else {
    charge_entry("", c);
  }
  while (!c->lost && !c->group_read_only && charges_missing(c)) charge_add(c);
}

void price_category_level(int key, contract_maint_ctx* c) {
  if (key == fkey::f4) {
    c->price_category[0] = '\0';
    price_category_add(c);
  } else if (key == fkey::f5) {
    if (c->group_read_only)
      fpopmsg("cannot_delete_cat", 0);
    else
      price_category_delete("delete_price_cat", c);
  } else {
    price_category_entry("", c);
  }
  while (!c->lost && !c->group_read_only && categories_missing(c)) price_category_add(c);
}

}  // namespace

bool coverage_tree_action(int key, contract_maint_ctx* context, SelectionList* tree) {
  if (key != fkey::f4 && key != fkey::f5 && key != fkey::accept) return false;
  if (key != fkey::accept && context->enquiry) return false;
  const int level = tree->current_column;
  const auto cell = [&](int column) { return std::string(tree->cells[tree->current_row][column]); };
  if ((key == fkey::f5 || key == fkey::accept) && blank_text(cell(level).c_str(), 10)) {
    bell();
    return true;
  }
  std::snprintf(context->coverage_group, sizeof context->coverage_group, "%.10s", cell(0).c_str());
  std::snprintf(context->charge, sizeof context->charge, "%.10s", cell(1).c_str());
  const std::string category = cell(2);
  std::snprintf(context->price_category, sizeof context->price_category, "%.10s", category.c_str());
  context->price_category_date = category.size() >= 16 ? std::atoi(category.substr(10, 6).c_str()) : 0;
  context->group_read_only = context->enquiry;
  context->coverage_contract[0] = '\0';
  if (level > 0 || key != fkey::f4) {
    std::snprintf(context->coverage_contract, sizeof context->coverage_contract, "%s", context->contract);
    rbcovgp_rec group{};
    if (!FileGetRow(rbcovgp_file, 1, CoverageGroupKey(context->contract, context->coverage_group), &group, nullptr,
                    0, 0)) {
      context->coverage_contract[0] = '\0';
      context->group_read_only = 1;
    }
  }
  if (level > 0 && !context->group_read_only) {
    context->lock_group = 1;
    context->group_wait = 1;
    context->group_missing = -1;
    if (!RBContractMaintLock('L', context, rbcovgp_file)) return true;
  }
  closform(tree_form);
  {
    ScopedApp app("rb", program_of(context));
    if (level == 0)
      group_level(key, context);
    else if (level == 1)
      charge_level(key, context);
    else
      price_category_level(key, context);
  }
  tree_reopen(context);
  context->lock_group = 0;
  RBContractMaintLock('U', context, rbcovgp_file);
  if (context->lost) {
    if (context->lock_failure != group_lock_lost) return true;
    context->lost = 0;
  }
  tree_refresh(context, tree);
  return true;
}

void coverage_tree_first_groups(contract_maint_ctx* context, SelectionList* tree) {
  if (HowManyContractCoverages("N", context->contract) > 0) return;
  closform(tree_form);
  {
    ScopedApp app("rb", program_of(context));
    contract_cg_entry(context);
  }
  tree_reopen(context);
  if (!context->lost) tree_refresh(context, tree);
}
