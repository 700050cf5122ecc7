// The coverage groups of a contract with their charges, price categories
// and price bands, on an explosion page.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/explosion_pages.h"

// Mode "I" sets the list up on the form, "R" shows the same page again,
// "P" the page after F6 or F7, "S" the page of the remembered record placed
// in the start keys. The number of rows shown.
int ExplodeContractCoverageGroups(const char* form, contract_maint_ctx* context, SelectionList* list,
                                  const char* mode);
// The rows of the tree: contract coverage groups, their charges (of the
// group's owner contract, blank for a shared group), the charges' price
// categories and bands.
ExplosionRows ContractCoverageRows(const contract_maint_ctx& context);
