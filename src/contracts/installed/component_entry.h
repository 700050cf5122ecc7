// The component screens of an installed system: number entry and the
// maintenance of one component.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks on "enter_component" for a component number of the context's system
// (F6 the next free one) and maintains it; got-key 4 after a maintenance
// (the callers reload their lists and ask again), 1 after F1.
void component_number_entry(contract_maint_ctx* context);
// Maintains the context's component on the form (a blank name opens
// "enter_component" and closes it afterwards) until F9 saves it, F1 or F5
// ends, or the context is lost.
void component_maintain(const char* form, contract_maint_ctx* context);
