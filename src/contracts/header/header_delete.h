// The deletion of a whole contract from its header screen.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks, refuses a contract with covered equipment or actual charges, else
// deletes its coverage-group links, its authorised users with their
// sections and its header in one transaction,
// releases the locks, removes its payment details and logs the deletion.
// 1 when deleted.
int contract_delete_confirm(contract_maint_ctx* context);
