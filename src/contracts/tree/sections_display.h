// The sections of a contract on an explosion page: authorised users, their
// coverage groups, covered systems and components.
#pragma once

#include "src/contracts/forms/contract_context.h"
#include "src/contracts/tree/explosion_pages.h"

// Modes as ExplodeContractCoverageGroups. The number of rows shown.
int ExplodeSections(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode);
// The rows: each user of the contract, its coverage groups (its sections
// in enquiry, else every coverage group of the contract with "y" or "n"
// for a section), and the covered systems of each section with their
// components (selectable when the display has a component column).
ExplosionRows SectionRows(const contract_maint_ctx& context, int columns);
