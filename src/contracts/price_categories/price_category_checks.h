// The checks of the price category screens: the key of a new period, and
// the fields of a period before it is saved.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/records/display_texts.h"
#include "src/contracts/tables/coverage_rows.h"

// The code and date of a new period (the context's price category and
// date): not blank, a known or allowed code (a code not yet allowed leaves
// its description in the context), and after the end of the code's previous
// period. Empty when it passes, else the field to go back to, after the
// message.
const char* price_category_key_check(contract_maint_ctx* context);

// The typed fields of the period of the context's category and date against
// the context's charge row; the numbers and the allowance period are taken
// into the row as they pass. Empty when they pass, else the field to go
// back to, after the message.
const char* price_category_field_check(const contract_maint_ctx* context, rbprcat_rec* category,
                                       price_category_texts* texts, long effective_to, int allowance_decimals);
