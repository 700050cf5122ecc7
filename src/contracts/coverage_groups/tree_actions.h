// The actions of the coverage-group tree of a contract on its three levels:
// coverage groups, charges and price categories.
#pragma once

#include "src/contracts/forms/contract_context.h"

// F4 add, F5 delete or F9 maintain at the tree's level (0 coverage group,
// 1 charge, 2 price category) on the context's row, which the tree has taken
// and locked, run under the application of the coverage group programs.
// False when the key has no action there.
bool coverage_level_action(int level, int key, contract_maint_ctx* context);
