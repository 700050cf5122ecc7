// The maintenance screen of an installed system: head form with its
// components, full form with every field, saving, another number for a
// taken one, and deletion outside a contract.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Maintains the context's system (a new one when it does not exist) until
// F1 or a lost lock. A caller that comes with got-key 8 gets the full form,
// and F1 there leaves the screen.
void installed_system_entry(contract_maint_ctx* context);
// Another number for a new system whose number is taken, on form
// "another_system" (F6 the next "RBLASTSYS" number); 1 with the number in
// the context, 0 when the operator abandoned.
int another_system_number(contract_maint_ctx* context);
// Deletes the context's system with all its components, releases and
// re-takes the maintenance locks and logs "system_deleted"; 1 when deleted.
int system_delete(contract_maint_ctx* context);
