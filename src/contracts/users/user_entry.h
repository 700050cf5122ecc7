// Adding and maintaining the authorised users of a contract.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks for one customer on "enter_user", checks it may use the contract and
// maintains it as a user: F4 after a user was added (the caller shows the
// tree again and calls once more), else F1.
int user_entry(contract_maint_ctx* context);
// The user of the context's customer (new when missing) on the form, or on
// "enter_user" opened here when the form name is blank: its bill-to
// entered, confirmed and written, then the locks taken again. The key that
// ended it (F9 written, F1 not).
int user_maintain(const char* form, contract_maint_ctx* context);
