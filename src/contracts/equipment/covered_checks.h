// Checks run before covered equipment is accepted or deleted: the quantity
// limits against the group's charges, open usage, actual charges.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/payments/held_terms.h"
#include "src/contracts/tables/contract_rows.h"

// 0 when the row's quantities agree with every charge of its usage type,
// else the number of the field to go back to, after "gt_charge_max" or
// "gt_charge_min".
int CoveredEquipmentChargeLimits(const rbcoveq_rec* row);
// Asks, checks and deletes the context's covered-equipment row (locked on
// instance 2) with its payment details, and logs the deletion; 1 when
// deleted, 0 when declined or refused.
int CoveredEquipmentDeleteCheck(contract_maint_ctx* context);
// True when the contract has no actual charge of the customer, group and
// system for the equipment component (any when blank).
bool NoActualCharges(const contract_maint_ctx* context, const char* customer, const char* group, const char* system,
                     const char* component, int include_reversed);
// 1 when a metered usage type of the model, recorded against the item, has
// a latest reading that is open (value type neither "S" nor "E").
int UsageHistoryBlocksDelete(const contract_maint_ctx* context, const char* customer, const char* group,
                             const char* system, const char* component, const char* model);
// The payment details to keep under the row's key in rbconp.m: for a
// bill-to customer that pays by a payment category, entered in the
// payment-details window from the details stored (with from_stored) or the
// customer's defaults. The window writes nothing: the instalments chosen
// (after F9) are for the row's save to store with it; else none.
held_terms_ptr CoveredEquipmentPaymentDetails(const rbcoveq_rec* row, bool from_stored);
// The stored payment details of the row's key shown display-only for its
// bill-to (none for a blank bill-to): nothing is locked or written.
void CoveredEquipmentPaymentShow(const rbcoveq_rec* row);
