// The coverage groups of a contract: linking a shared group or creating the
// contract's own group, maintaining a link and deleting it.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks group codes and links or creates each until F1, a loss, or (after
// the contract's first link) at once.
void contract_cg_entry(contract_maint_ctx* context);
// F9 on "f_create_own_group" offers the contract's own group of the typed
// code (after make_private_confirm); 1 when it was created.
int own_group_offer(contract_maint_ctx* context);
// The confirmation of a private group: F9 keeps the key and gives 1, any
// other key sets it to -1 and gives 0.
int make_private_confirm(int* key);
// The link of the context's coverage group on the form (blank: the default
// form "enter_contract_cg"); a private group goes to the coverage group screen.
void contract_cg_maintain(const char* form, contract_maint_ctx* context);
// Confirms and removes the link (contract_group_remove); with a form the
// link is shown first. 1 when it was deleted.
int contract_cg_delete_confirm(const char* form, contract_maint_ctx* context);
