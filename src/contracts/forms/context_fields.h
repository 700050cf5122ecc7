// The key fields of the contract context shown on a contract form.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Binds the context's key fields for display on the form (fields numbered
// from 1), then, for each key part that is set and whose field the form
// has, its description: customer name, coverage group, contract (or
// coverage contract), system and charge; shows them.
void ContextKeyFields(const char* form, const contract_maint_ctx* context);
