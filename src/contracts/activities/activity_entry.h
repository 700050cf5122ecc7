// The activities of a coverage group: units of work it covers, each with a
// usage type and a quantity, added, maintained and deleted.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks for one activity number of the context's coverage group on
// "enter_activity" and maintains it: F4 after an activity was added (the
// caller shows its list again and calls once more), else F1. A read-only
// group is refused ("cannot_add_activity").
int activity_entry(contract_maint_ctx* context);
// The activity of the context's activity number (new when missing) on the
// form, or on "enter_activity" opened here: entered and written unless the
// group is read-only. The key that ended it.
int activity_maintain(const char* form, contract_maint_ctx* context);
// After the deletion confirmation (with a form name the activity is shown
// on it first): deletes the context's activity, relocks and logs
// "activity_deleted"; 1 when deleted.
int activity_delete_confirm(const char* form, contract_maint_ctx* context);
// The browse kinds an activity number is looked up by: activity narratives,
// products (by code and by alpha code) when stock is installed, services
// when order processing is; the key that ended the chosen look-up.
int activity_number_browse(char* number);
