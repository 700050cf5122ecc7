// The usage history of an installed component, by the usage types of its
// model.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Shows the usage history of each usage type of the component's model
// that is not recorded against the system: under the context's contract
// keys for a type recorded by contract ("B") in a contract, else under
// blank ones; "no_usage_for" a type without history, "no_usage_history"
// when no type applies.
void component_usage_history(const contract_maint_ctx* context, const rbincom_rec* row);
