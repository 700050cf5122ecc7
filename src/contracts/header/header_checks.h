// The checks of a contract header before it is written: its fields in
// order, and its effective dates against its sections and their covered
// equipment.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/header_texts.h"
#include "src/contracts/tables/contract_rows.h"

// -1 when the header is valid (its counts, units and figures taken from the
// texts), else the number of the field to go back to after the message.
int contract_header_validate(int new_contract, contract_maint_ctx* context, rbconth_rec* header,
                             contract_header_texts* texts, contract_header_dates* dates, const char* entry_status);
// 1 when the effective dates may change as entered; else 0 with the name of
// the field to go back to in field (21 bytes).
int contract_dates_check(const rbconth_rec* header, char* field);
// The bill-to shown for a row of the contract tree: the first non-blank of
// the covered equipment's, the section's, the user's and the contract's
// default, else the user's customer code (9 bytes into out).
void bill_to_precedence(const contract_maint_ctx* context, const rbcontu_rec* user, const rbconts_rec* section,
                        const rbcoveq_rec* equipment, char* out);
