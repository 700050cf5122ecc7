// Entering the cover of a system or component under a contract section on
// "enter_covered_equip".
#pragma once

#include "src/contracts/forms/contract_context.h"

// Maintains the covered-equipment row of the context (contract, customer,
// coverage group, system, component): on F9 its first readings, a missing
// section row and the row itself are written in one transaction; F5
// deletes it. Got-key 9, 5 or 1.
void covered_equipment_entry(contract_maint_ctx* context);
