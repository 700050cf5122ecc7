// Readers of the actual and proposed charges of contracts, filtered by the
// parts of their key, and the counts the screens ask before a deletion.
#pragma once

#include "src/contracts/tables/contract_rows.h"

// The rows whose key starts with the non-blank parts given, forwards from
// actual number 0 or backwards from the high end; file 126 or 143. 1 with a
// row, 0 at the end (the first flag then set again).
int ActualChargeReadNext(int instance, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* system, const char* equipment_component,
                         const char* component, rbacchg_rec* row, int* first, int file);
int ActualChargeReadPrev(int instance, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* system, const char* equipment_component,
                         const char* component, rbacchg_rec* row, int* first, int file);
// The next row matching every filter given (blank: any); a coverage group
// without a customer is looked for under each authorised user of the
// contract. Reversed rows only when included; with the no-system flag only
// rows without a system. 1 with a row, 0 at the end.
int SReadNextActualCharge(int instance, const char* contract, const char* customer, const char* group,
                          const char* charge, const char* category, const char* system,
                          const char* equipment_component, const char* component, int file, int include_reversed,
                          int no_system, rbacchg_rec* row, int* first);
// The count of those rows (instance 3): mode "N" stops at 1, "M" at 3.
int HowManyActualCharges(const char* mode, const char* contract, const char* customer, const char* group,
                         const char* charge, const char* category, const char* system,
                         const char* equipment_component, const char* component, int file, int include_reversed,
                         int no_system);
// Whether the contract has an actual charge under the filters.
bool ActualChargesExist(const char* contract, const char* customer, const char* group, const char* charge,
                        const char* category, const char* system, const char* equipment_component,
                        int include_reversed, int no_system);
// A row with a reversal date or a reversing actual number.
bool ChargeReversed(const rbacchg_rec& row);
// The latest date up to which the contract has been charged: the latest
// end of its actual charges that are not reversed (and are no reversals)
// under the customer, group, system and equipment component given (blank:
// any); 0 when it has none.
long latest_charged_to(const char* contract, const char* customer = "", const char* group = "",
                       const char* system = "", const char* component = "");
// Whether such a charge exists for the covered item.
bool item_charges_exist(const char* contract, const char* customer, const char* group, const char* system,
                        const char* component);
