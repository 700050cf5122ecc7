// Variables at run time: every variable and program parameter owns a
// current and an old holder; a reference in the tree resolves to the
// location (type and holder) it names, which reads copy and assignments
// write with their checks, conversion and money rounding.
#pragma once

#include "src/qel/eval/values.h"

namespace qel {

struct tree_node;
struct sym_entry;

struct location {
  type_node* type = nullptr;
  rval* holder = nullptr;
};

enum value_which : int { kCurrentValue = 0, kOldValue = 1 };

// Gives every variable and program parameter its holders, with its
// declared initial value; called once before the program runs.
void vars_init();
location var_lvalue(const tree_node* node, int which, const location* record);
// The variable at the root of a reference (the record of r.a.b).
sym_entry* treetovar(const tree_node* node);
int is_db_column(const tree_node* node);
val var_value(const tree_node* node);
val var_old_value(const tree_node* node);
// Stores the value where the node names; returns the value as given.
val var_assign(const tree_node* node, const val& value);

}  // namespace qel
