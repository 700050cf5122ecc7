// Whether an installed system or one of its components may be deleted.
#pragma once

#include "src/contracts/forms/contract_context.h"

// Asks for the deletion confirmation, then refuses a system ('S') covered by
// any contract ("system_covered") or covering one of its components, and a
// component ('C') covered itself ("component_covered") or through its whole
// system. 1 when the deletion may go ahead.
int system_delete_check(const contract_maint_ctx* context, char kind);
