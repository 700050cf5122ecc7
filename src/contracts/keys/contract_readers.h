// Row readers of the contract tables: the rows that share a key prefix, one
// row a call, forwards or backwards in key order. Each takes the instance,
// the key parts as filters, the row out and the first flag (set to 1 by the
// caller to start; see row_scan.h), and answers 1 with a row or 0 at the end.
// Parts marked optional match any value when empty (or null).
#pragma once

#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/contract_run_rows.h"
#include "src/contracts/tables/coverage_rows.h"
#include "src/contracts/tables/installed_rows.h"

int AuthUserNext(int instance, const char* contract, rbcontu_rec* row, int* first);
int UsageTypeNext(int instance, rbutype_rec* row, int* first);
int ModelNext(int instance, rbmod_rec* row, int* first);
int ModelUsageNext(int instance, const char* model, rbausm_rec* row, int* first);
// Usage type optional.
int AllowedItemNext(int instance, const char* model, const char* usage_type, rbaism_rec* row, int* first);
// Usage type optional.
int UsageNext(int instance, const char* contract, const char* user, const char* group, const char* system,
              const char* component, const char* usage_type, rbuhist_rec* row, int* first);
int CoverageGroupNext(int instance, const char* coverage_contract, rbcovgp_rec* row, int* first);
int ContractCoverageNext(int instance, const char* contract, rbcontc_rec* row, int* first);
// User optional.
int SectionNext(int instance, const char* contract, const char* user, rbconts_rec* row, int* first);
// User and group optional.
int EquipmentNext(int instance, const char* contract, const char* user, const char* group, rbcoveq_rec* row,
                  int* first);
int ActivityNext(int instance, const char* coverage_contract, const char* group, rbact_rec* row, int* first);
int ChargeNext(int instance, const char* coverage_contract, const char* group, rbcharg_rec* row, int* first);
// Charge and category optional.
int PriceCategoryNext(int instance, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, rbprcat_rec* row, int* first);
// Charge and category optional; date optional (0).
int PriceBandNext(int instance, const char* coverage_contract, const char* group, const char* charge,
                  const char* category, long date, rbprban_rec* row, int* first);
int AllowedCategoryNext(int instance, const char* coverage_contract, const char* group, rballpc_rec* row,
                        int* first);
// System optional: empty gives every component of every system.
int ComponentNext(int instance, const char* system, rbincom_rec* row, int* first);
// User, group and system optional; a row with exactly the start key is returned.
int EquipmentFilterNext(int instance, const char* contract, const char* user, const char* group,
                        const char* system, rbcoveq_rec* row, int* first);
// By key 2; a row with exactly the start key is returned.
int EquipmentBySystemNext(int instance, const char* system, rbcoveq_rec* row, int* first);
int ComponentHistoryNext(int instance, const char* system, const char* component, rbcomph_rec* row, int* first);
int WarningNext(int instance, const char* run_number, rbwlog_rec* row, int* first);

int AuthUserBack(int instance, const char* contract, rbcontu_rec* row, int* first);
int UsageTypeBack(int instance, rbutype_rec* row, int* first);
int UsageBack(int instance, const char* contract, const char* user, const char* group, const char* system,
              const char* component, const char* usage_type, rbuhist_rec* row, int* first);
// Usage type optional (null: any, from the high end).
int AllowedItemBack(int instance, const char* model, const char* usage_type, rbaism_rec* row, int* first);
int ContractCoverageBack(int instance, const char* contract, rbcontc_rec* row, int* first);
// User optional.
int SectionBack(int instance, const char* contract, const char* user, rbconts_rec* row, int* first);
int ActivityBack(int instance, const char* coverage_contract, const char* group, rbact_rec* row, int* first);
int ChargeBack(int instance, const char* coverage_contract, const char* group, rbcharg_rec* row, int* first);
// Category optional.
int PriceCategoryBack(int instance, const char* coverage_contract, const char* group, const char* charge,
                      const char* category, rbprcat_rec* row, int* first);
int PriceBandBack(int instance, const char* coverage_contract, const char* group, const char* charge,
                  const char* category, long date, rbprban_rec* row, int* first);
int AllowedCategoryBack(int instance, const char* coverage_contract, const char* group, rballpc_rec* row,
                        int* first);
int ComponentBack(int instance, const char* system, rbincom_rec* row, int* first);
// System optional.
int EquipmentBack(int instance, const char* contract, const char* user, const char* group, const char* system,
                  rbcoveq_rec* row, int* first);
int ComponentHistoryBack(int instance, const char* system, const char* component, rbcomph_rec* row, int* first);
int WarningBack(int instance, const char* run_number, rbwlog_rec* row, int* first);
