// The two trees of a contract below its header: coverage groups with their
// charges and price categories, and sections (authorised users, their
// coverage groups, covered systems and components).
#pragma once

#include "src/contracts/forms/contract_context.h"

// The coverage-group tree on form "explode_contract_cgs" until F1, F2 or F8
// (or a lost lock); the key.
int contract_cg_tree(contract_maint_ctx* context, SelectionList* tree);
// The sections tree on form "explode_sections" until F1 or F2 (or a lost
// lock).
void contract_sections_tree(contract_maint_ctx* context);
// True when the contract has no actual charge at all (reversed ones counted
// when asked).
bool contract_has_no_actuals(const contract_maint_ctx* context, int include_reversed);
