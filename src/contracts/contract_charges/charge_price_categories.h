// The list of a charge's price categories after the charge was saved.
#pragma once

#include "src/contracts/forms/contract_context.h"

// A charge without price categories asks for one first (outside enquiry);
// then, while the charge has price categories, the operator adds (F4),
// deletes (F5) or maintains (F9) them on the list until F1 or a loss.
void charge_price_categories(contract_maint_ctx* context);
