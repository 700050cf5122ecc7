// The actions of the sections tree on its covered-equipment levels: systems
// (level 2) and their components (3 and below).
#pragma once

#include "src/contracts/forms/contract_context.h"

// Takes the tree's current row into the context and runs the key's action
// at the level: on a system F4 (or any key on a blank system) attaches
// systems, F8 enters the cover, F9 maintains the system; on a component F8
// enters its cover, F9 maintains it. A lost system lock is cleared. False
// when the key has no action there (the caller rings the bell).
bool covered_level_action(contract_maint_ctx* context, const SelectionList& tree, int key);
