// The enquiry on a contract's actual or proposed charges, and the detail
// screen of one charge.
#pragma once

#include "src/contracts/tables/contract_rows.h"

// Mode "A" actual, "P" proposed, anything else asks (actual without asking
// when there are no proposed charges). Run kind "C" or "R"; blank filters
// mean all. 1 when the window ended with F9, the row copied when asked.
int charge_enquiry_browse(int detail_allowed, int section, rbacchg_rec* out, const char* mode, const char* run_kind,
                          const char* run_id, const char* contract, const char* customer, const char* group,
                          const char* charge, const char* category, const char* system, const char* component);
// Shows the row on form "charge_enquiry" until F9; 0 when the form cannot
// be opened.
int ChargeDetail(const rbacchg_rec* row);
// The row's figures as the enquiry prints them: a quantity of exactly 1
// without decimals, else with the decimals given, in the width.
const char* ChargeQuantityText(double quantity, int decimals, int width);
// The decimals of the quantities of the row's charge: its usage type's, or
// "RBTIMEDEC" when it has none; 0 when the charge is missing.
int ChargeQuantityDecimals(const rbacchg_rec& row);
