// The removal of a coverage group from a contract.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Refused when the link is gone ("record_gone"), when covered equipment of
// the contract is under the group ("nd_covered_equipment") or when the
// contract has actual charges for it ("nd_actual_charges"). Otherwise the
// sections of the group (with their payment details when payment letters
// are in use), the link and, for a private group, the group with its rows
// are deleted in one transaction, the keys kept in the last-key stores, and
// the removal logged. 1 when removed.
int contract_group_remove(contract_maint_ctx* context);
