// The look-up of a price category code: all codes of the price-category
// narrative type, or the categories the coverage group allows.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks which list to show, then lets the operator choose; true with the
// chosen code written to code (11 bytes).
bool price_category_pick(const contract_maint_ctx* context, char* code);
