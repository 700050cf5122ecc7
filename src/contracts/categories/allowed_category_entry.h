// Adding and changing the allowed price categories of a coverage group by
// hand.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks for one price category on "enter_allowed_pc": a code already allowed
// is opened for change, a price-category code not yet allowed is created.
// Refused on a read-only group ("cannot_add_allowedpc", got-key F1).
void allowed_category_add(contract_maint_ctx* context);
// The allowed category of the context's code (new when missing, with the
// context's default description) on the form, or on "enter_allowed_pc"
// opened here: its description entered and written, or the row deleted
// with F5. The key that ended it.
int allowed_category_entry(const char* form, contract_maint_ctx* context);
