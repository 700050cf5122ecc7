// The level actions of the coverage-group tree: coverage groups of the
// contract, their charges and the charges' price categories.
#include "src/contracts/coverage_groups/tree_actions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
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

// Runs the add, delete and maintain actions of a three-level tree. coverage_level_action filters
// the key, sets the application named here and hands over to the handler of the level. The charge
// and price category handlers then keep calling their add routine until at least one row exists,
// unless the context is lost or the group is read-only.
const char* program_of(const contract_maint_ctx* c) {
  return c->enquiry ? "coverage_group_enq" : "coverage_group_entry";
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

// The closing loop runs after every action, so deleting the last charge leads straight into adding
// one, and leaving charge_add without a stored charge starts it again.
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
    // Adding starts without the category code of the tree's current row; the group and charge
    // stay, as they say where the new category belongs.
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

bool coverage_level_action(int level, int key, contract_maint_ctx* context) {
  if (key != fkey::f4 && key != fkey::f5 && key != fkey::accept) return false;
  // In enquiry only the accept key gets through. Both refusals come before the application is
  // switched, so a refused key changes nothing.
  if (key != fkey::accept && context->enquiry) return false;
  // Stays in force until the function returns, so the handler and every form it opens run under
  // this application.
  ScopedApp app("rb", program_of(context));
  if (level == 0)
    group_level(key, context);
  else if (level == 1)
    charge_level(key, context);
  else
    price_category_level(key, context);
  return true;
}
