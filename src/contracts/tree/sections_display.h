// The sections of a contract on an explosion page (authorised users, their
// coverage groups, covered systems and components), one covered system
// with its components, and the components of an installed system.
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
// The context's system as covered in its contract, user and group, with
// its components (list file 115).
int ExplodeCoveredSystem(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode);
// The components of the context's system (list file 114).
int ExplodeSystemComponents(const char* form, contract_maint_ctx* context, SelectionList* list, const char* mode);
ExplosionRows CoveredSystemRows(const contract_maint_ctx& context);
ExplosionRows SystemComponentRows(const contract_maint_ctx& context);
