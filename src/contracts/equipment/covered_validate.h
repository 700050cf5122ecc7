// The checks of covered equipment before it is saved: its fields, its
// dates against the contract, the section and the charges raised, and the
// coverage start of pooled items.
#pragma once

#include "src/contracts/equipment/covered_texts.h"
#include "src/contracts/forms/contract_context.h"

// The contract's effective dates, each replaced by the section's start or
// end when that is not zero (a section not yet written leaves them). False
// after the message when the section table fails.
bool coverage_bounds(const contract_maint_ctx* context, long* lower, long* upper);
// Says that the covered equipment of the context's system (and component)
// could not be read.
void covered_equipment_not_read(const contract_maint_ctx* context);
// -1 when the coverage dates fit the bounds and the charges already raised
// for the item, else the field to go back to after the message (also when
// the section or the stored row cannot be read).
int coverage_dates_check(int new_row, const contract_maint_ctx* context, const rbcoveq_rec* row);
// -1 when the item's coverage start is not before the earliest start of
// the other items whose usage is pooled with it, else the field.
int pooled_start_check(const contract_maint_ctx* context, const rbcoveq_rec* row, int new_row);
// -1 when the row may be saved (the texts taken into it), else the field to
// go back to. The price category becomes the context's.
int covered_equipment_validate(contract_maint_ctx* context, rbcoveq_rec* row, covered_equipment_texts* texts,
                               int new_row, int start_display_only);
