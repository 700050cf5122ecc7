// The charges of a coverage group: adding, maintaining and deleting them.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks new charge numbers for the context's group and maintains each; the
// key it ended with: F1, or F4 after a charge was entered.
int charge_add(contract_maint_ctx* context);
// One charge, new or existing, of the context's coverage contract, group and
// charge number, on the caller's open form or (empty name) on its own.
void charge_entry(const char* form, contract_maint_ctx* context);
// After the deletion confirmation: refused while the charge is in use
// ("nd_charges_raised", or "nd_attached" with the contract of a shared
// group) or credited by another ("nd_credited"); else the charge goes with
// its price categories and bands, the locks are taken again and the deletion
// is logged. With a form name the form shows the charge first. 1 when deleted.
int charge_delete(const char* form, contract_maint_ctx* context);
