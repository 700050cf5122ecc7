// The maintenance locks of the contract screens: the contract header, one
// coverage group and one installed system held for a contract_maint_ctx.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Actions: 'A' test the held key of the file against the context, 'D' show
// the held keys, 'I' forget them, 'L' lock, 'U' unlock. File 105, 108, 113
// or -1 for all three. Sets the context's lock failure and lost flag; for 'L'
// 1 when nothing was lost.
int RBContractMaintLock(char action, contract_maint_ctx* context, int file);
// The contract number of the context, else the coverage contract, else 15
// blanks; a buffer of its own.
const char* contract_id_for_lock(const contract_maint_ctx* context, const char* coverage_contract);
// Each 1 when locked (or nothing to lock), 0 when the lock failed; the held
// key is the table's held-key buffer.
int LockMaintContract(contract_maint_ctx* context, char* held_key);
int LockMaintCoverageGroup(contract_maint_ctx* context, char* held_key);
int LockMaintSystem(contract_maint_ctx* context, char* held_key);
