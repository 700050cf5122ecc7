// The reading side of report inputs: the checks made on every input before
// a run (table numbers, index names, outer-join relations), the plans
// compiled once the variables have their holders, and `read'.
#pragma once

#include "src/qel/eval/values.h"

namespace qel {

struct tree_node;
struct sym_entry;

// Checks every input of the compiled report (a list of O_VAR nodes): table
// numbers, index names and the where terms of outer joins. Problems are
// compile errors.
void inputs_check(const tree_node* inputs);
// Compiles the join plan of every checked input; after vars_init.
void inputs_compile();
// The next row of an input into its current value: integer 1, or 0 when
// the rows are exhausted.
val in_read(sym_entry* input);
// A table column's value (O_DOT over a table) from the row buffers of the
// plan being read: the current row, or with old the previous one.
val var_dblvalue(const tree_node* column, bool old);
// Forgets the inputs of a run.
void inputs_reset();

}  // namespace qel
