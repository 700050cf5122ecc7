// Declarations: giving declared names their kinds, types and initial
// values, and the checks of constants that declarations need.
#pragma once

namespace qel {

struct tree_node;
struct type_node;
struct sym_entry;

// Declares every name of a list of O_VARDEC / O_CONDEC nodes.
void dclvars(tree_node* declarations, int kind, bool in_parameter_section);
// A record type of the declarations' names.
type_node* dclrecord(tree_node* declarations);
void sym_set_type(sym_entry* symbol, type_node* type, tree_node* initialiser, bool in_parameter_section);
// The value of an integer constant of at least minimum; reported otherwise
// (the minimum is used then).
int const_int(tree_node* constant, int minimum);
// The length of char(n): 1 to 30000 (100 when out of range, reported).
int char_type_length(tree_node* constant);
// The value for an out-of-range char(n).
constexpr int kDefaultStringLength = 100;
constexpr int kStringLengthLimit = 30001;

}  // namespace qel
