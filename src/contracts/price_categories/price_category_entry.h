// The price categories of a charge: adding a period, maintaining it with
// its price bands, and deleting it.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks a price category code and its effective-from date for the context's
// charge, then maintains the new period; a charge without price categories
// takes its default category and effective-from date at once.
void price_category_add(contract_maint_ctx* context);
// One period (the context's category and date) with its bands, on the
// caller's open form or (empty name) on "enter_price_category".
void price_category_entry(const char* form, contract_maint_ctx* context);
// After the deletion confirmation: refused while the category is in use
// ("nd_charges_raised_pc", or "nd_attached" with the contract of a shared
// group); else the period goes with its bands, the locks are taken again and
// the deletion is logged. With a form name the form shows the description
// first. 1 when deleted.
int price_category_delete(const char* form, contract_maint_ctx* context);
