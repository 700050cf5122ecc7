// The deletion of a contract section (one user's coverage by one group).
#pragma once

#include "src/contracts/forms/contract_context.h"

// After the deletion confirmation: refuses a section with covered
// equipment, actual charges or usage history; deletes the row (with its
// payment details when payment letters are in use) and logs
// "live_section_deleted". The section is the context's contract, customer
// and coverage group. 1 when deleted.
int section_delete(contract_maint_ctx* context);
// True when the contract, customer and group have no actual charge
// (reversed ones counted when asked).
bool section_has_no_actuals(const contract_maint_ctx* context, const char* customer, const char* group,
                            int include_reversed);
