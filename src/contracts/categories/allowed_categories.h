// The price categories a coverage group allows: the test of a code, the
// look-up of a group's codes, and the deletion of one.
#pragma once

#include "src/contracts/forms/contract_context.h"

// 1 when the context's price category is allowed for its coverage contract
// and group. Otherwise, with accept set: 0 with the code's description in
// the context's default description, or -1 ("category_not_defined") for a
// code that is not a price-category narrative code; with accept clear: 0
// ("category_not_allowed").
int allowed_category_check(contract_maint_ctx* context, int accept);
// The allowed codes of the group from the code; true when one was chosen
// with F9 (it replaces the code; got-key 9), else got-key -1.
bool allowed_category_browse(const char* coverage_contract, const char* group, char* code);
// After the deletion confirmation: refused while a charge of the group
// uses the code ("charge_uses_pc") or covered equipment does
// ("nd_price_cat_used", for a shared group "nd_price_cat_used_2" with the
// contract); deleted, keyed in the last-key store, relocked and logged
// under "allowed_cat_deleted". With a form name the form shows the row
// first. 1 when deleted.
int allowed_category_delete(const char* form, contract_maint_ctx* context);
