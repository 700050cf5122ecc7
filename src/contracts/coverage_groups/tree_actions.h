// The actions of the coverage-group tree of a contract on its three levels:
// coverage groups, charges and price categories.
#pragma once

#include "src/contracts/forms/contract_context.h"

// F4 add, F5 delete or F9 maintain on the tree's current row, run under the
// coverage group's lock and the application of the coverage group programs;
// the tree is shown again afterwards, on the row changed last. False when
// the key is none of them.
bool coverage_tree_action(int key, contract_maint_ctx* context, SelectionList* tree);
// A contract without coverage groups: its first groups are asked before the
// tree is shown.
void coverage_tree_first_groups(contract_maint_ctx* context, SelectionList* tree);
