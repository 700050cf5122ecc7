// The coverage group screen: a private or shared group with its save, copy
// and delete, the lists of its charges, activities and allowed price
// categories, and the private copy of a shared group for a contract.
#pragma once

#include <string>

#include "src/contracts/forms/contract_context.h"

// The three lists of a group on their explosion forms.
struct CoverageGroupLists {
  std::string charges_form;  // the form of the charges explosion
  SelectionList charges{}, activities{}, allowed{};
};

// One group of the context's coverage contract and code, new or existing,
// on the caller's open form or (empty name) on its own; the group lock is
// released at the end.
void coverage_group_entry(const char* form, contract_maint_ctx* context);
// The navigation among the group's lists (their forms open) after it was
// saved or shown.
void coverage_group_lists(contract_maint_ctx* context, CoverageGroupLists* lists);
// F8 on a new group: copies another group (with everything below it) into
// the current one. 1 when copied, 0 on F1.
int coverage_group_copy(contract_maint_ctx* context);
// F5 outside a contract: refused while a contract links the group as
// shared ("nd_attached"); else the group goes with everything below it and
// the deletion is logged. 1 when deleted.
int coverage_group_delete(contract_maint_ctx* context);
// Copies the shared group of the context's code to a private group of the
// context's contract, maintains it and links it to the contract; the link
// key is stored at the position given.
void private_group_copy(const char* form, contract_maint_ctx* context, int position);
