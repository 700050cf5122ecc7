// The maintenance program of one service contract's header: a new contract
// written with its first authorised user, an existing one changed or
// deleted.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Runs on the context (cleared by the caller, holding the contract number)
// with the order's customer (blank for none); the caller takes the locks
// with 'I' before and releases them with 'U' after.
void contract_header_entry(contract_maint_ctx* context, const char* customer);
