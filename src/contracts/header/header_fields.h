// The fields of the contract header form: binding them in their order, the
// summary above them, and the look-up behind F2.
#pragma once

#include "src/contracts/header/header_texts.h"
#include "src/contracts/tables/contract_rows.h"

// Binds the header fields (numbered from 1) and answers their count. Fields
// the contract's state freezes are display-only; "contract_status" and
// "status_reason" are left out for a terminated contract (entry status
// "T"), "currency" for an existing one. With the display flag the summary
// is shown first; in enquiry every field is display-only.
int contract_header_bind(const char* form, int new_contract, rbconth_rec* header, contract_header_texts* texts,
                         contract_header_dates* dates, const char* entry_status, int has_actuals, int display,
                         int enquiry);
// Shows the contract number, customer, currency, status, reason and
// renewal status, then the customer's and the default bill-to's blocks.
void contract_header_summary(const char* form, const rbconth_rec* header);
// The name of the bound field of that number, empty when none.
const char* contract_header_field_name(int field_no);
// F2 on the current field; 0, or the number of the field to go to.
int contract_header_lookup(const char* form, rbconth_rec* header, contract_header_texts* texts);
