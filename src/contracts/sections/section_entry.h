// Maintaining a contract section: the coverage of one authorised user by
// one coverage group, its dates, bill-to, discount, codes and price
// category.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tables/contract_rows.h"

// The texts a section is edited through.
struct section_texts {
  char coverage_start[9];
  char coverage_end[9];
  char discount_percent[21];
};

// The section of the context's contract, customer and coverage group (new
// when missing) on the form, or on "enter_live_section" opened here: entered,
// confirmed and written, or deleted with F5. The key that ended it.
int section_maintain(const char* form, contract_maint_ctx* context);
// Shows the context's section on the form before it is deleted.
void section_display(contract_maint_ctx* context, const char* form);
// -1 when the section may be written as entered (its dates, discount and
// price category taken from the texts and the context), else the number of
// the field to go back to. Start protected: the section has actual charges.
int section_validate(contract_maint_ctx* context, rbconts_rec* row, section_texts* texts, int is_new,
                     int start_protected);
