// New contract rows: each routine clears the row, fills its columns from the
// given one on with the initial values the form defines (when a form is
// given) and the blank flags from the form's initial values, then sets the
// key and the fields that a new row takes from related rows.
#pragma once

#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/contracts/tables/installed_rows.h"

void ContractDefaults(const char* contract, rbconth_rec* row, const char* form);
void AuthUserDefaults(const char* contract, const char* user, rbcontu_rec* row, const char* form);
// Effective from and to from the coverage group row.
void ContractCoverageDefaults(const char* contract, const char* group, rbcontc_rec* row,
                              const rbcovgp_rec* group_row, const char* form);
void CoverageGroupDefaults(const char* coverage_contract, const char* group, rbcovgp_rec* row, const char* form);
void ActivityDefaults(const char* coverage_contract, const char* group, const char* activity, rbact_rec* row,
                      const char* form);
void ChargeDefaults(const char* coverage_contract, const char* group, const char* charge, rbcharg_rec* row,
                    const char* form);
// The description of the allowed price category; the allowance period, band
// type and price basis of the category's first row.
void PriceCategoryDefaults(const char* coverage_contract, const char* group, const char* charge,
                           const char* category, long date, rbprcat_rec* row, const char* form);
void AllowedCategoryDefaults(const char* coverage_contract, const char* group, const char* category,
                             rballpc_rec* row);
// Location and owner: the customer.
void SystemDefaults(const char* system, const char* customer, rbinsys_rec* row, const char* form);
void UsageTypeDefaults(const char* usage_type, rbutype_rec* row);
void ModelDefaults(const char* model, rbmod_rec* row);
void ModelUsageDefaults(const char* model, const char* usage_type, rbausm_rec* row, const char* form);
void AllowedItemDefaults(const char* model, const char* usage_type, const char* item_sequence, rbaism_rec* row,
                         const char* form);
// Dates, warranty, status and location lines from the system row.
void ComponentDefaults(const char* system, const char* component, rbincom_rec* row, const rbinsys_rec* system_row,
                       const char* form);
void SectionDefaults(const char* contract, const char* user, const char* group, rbconts_rec* row,
                     const char* form);
void EquipmentDefaults(const char* contract, const char* user, const char* group, const char* system,
                       const char* component, rbcoveq_rec* row, const char* form);
void UsageDefaults(rbuhist_rec* row, const char* form);
