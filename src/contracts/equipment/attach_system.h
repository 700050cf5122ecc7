// Attaching installed systems to a contract section: the system (or a new
// one) asked on "attach_system", its checks, and the choice of the system
// line or a component to cover on "explode_covd_system".
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks for systems to cover under the contract until F1 or a lost lock; a
// count of 1 authorised users (or coverage groups) shows the context's
// customer (group) instead of asking it. Got-key 4 after a system was
// covered (the caller asks for the next one), else 1.
void attach_system(contract_maint_ctx* context, int users, int groups);
// From inside a system look-up: a new system numbered on
// "enter_system_number" and maintained; its number is kept for
// attach_system when it exists afterwards. 1.
int attach_new_system();
// -1 when the system may be attached, else the field to go back to.
int attach_check(contract_maint_ctx* context);
// The system and its components with their covered state until F1: F8
// covers the chosen line, F9 maintains it.
void covered_system_explode(contract_maint_ctx* context);
