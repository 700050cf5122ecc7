// The coverage groups of a contract with their charges, price categories
// and price bands, and the charges, price categories, activities and
// allowed price categories of one coverage group, on explosion pages.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/explosion_pages.h"

// Every display: mode "I" sets the list up on the form, "R" shows the same
// page again, "P" the page after F6 or F7, "S" the page of the remembered
// record placed in the start keys. The number of rows shown.
int ExplodeContractCoverageGroups(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode);
// The charges of the context's coverage contract and group.
int ExplodeCoverageGroupCharges(const char* form, contract_maint_ctx* context, SelectionList* list,
                                const char* mode);
// The price categories of the context's charge (its bands in the context's
// charge usage type).
int ExplodeChargePriceCategories(const char* form, contract_maint_ctx* context, SelectionList* list,
                                 const char* mode);
int ExplodeActivities(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode);
int ExplodeAllowedPriceCategories(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode);

// The rows of those trees: contract coverage groups, their charges (of the
// group's owner contract, blank for a shared group), the charges' price
// categories and bands; a group's charges; a charge's price categories; a
// group's activities; a group's allowed price categories.
ExplosionRows ContractCoverageRows(const contract_maint_ctx& context);
ExplosionRows CoverageGroupChargeRows(const contract_maint_ctx& context);
ExplosionRows ChargePriceCategoryRows(const contract_maint_ctx& context);
ExplosionRows ActivityRows(const contract_maint_ctx& context);
ExplosionRows AllowedPriceCategoryRows(const contract_maint_ctx& context);
