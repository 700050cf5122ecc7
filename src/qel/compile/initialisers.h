// Constant initialisers: a declared starting value (or a parameter's value
// text) converted to the declared type, with the checks that can be made
// before the run.
#pragma once

namespace qel {

struct sym_entry;
struct tree_node;
struct type_node;

// The constant as the declared type needs it: a string, date, time or
// duration initialiser as its text (O_STR), a float as O_FLOAT, an integer
// as O_INT; money and unit keep their numeric constant or their
// moneyvalue() / unitvalue() call. Bad constants are reported and give a
// stand-in (O_INT 0 for a non-constant).
tree_node* cvstatic(tree_node* initialiser, const type_node* type);
// Converts and checks a symbol's initialiser (null gives none; today and
// now stay for the run) and answers the node the run evaluates; a date,
// time or duration that reads but is no such value is reported against the
// name.
tree_node* store_initialiser(const char* name, tree_node* initialiser, const type_node* type);

}  // namespace qel
