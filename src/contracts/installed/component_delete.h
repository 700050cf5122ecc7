// Deleting an installed component with its history and asset link.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Deletes the context's component (system and component number) with its
// history rows and, with DA0476, its asset link, in one transaction; its
// key becomes the last component key. A single deletion (not part of a
// system's) then re-takes the maintenance locks and logs
// "component_deleted". 1 when deleted, 0 after "component_not_deleted".
int component_delete(contract_maint_ctx* context, int single);
