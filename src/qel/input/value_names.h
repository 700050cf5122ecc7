// The names of value types and symbol kinds that the report language prints
// in its diagnostics and dumps, and the numbers its symbol kinds print as
// (unknown 0, variable 1, field 2, program parameter 3, table 4).
#pragma once

namespace qel {

struct type_node;

enum printed_kind : int { kPrintedUnknown = 0, kPrintedVariable, kPrintedField, kPrintedParameter, kPrintedTable };

// The printed number of a symbol kind (sym_kind): a constant prints as a
// variable; a kind of no symbol as unknown.
int printed_kind_of(int kind);
// "T_STR" ... "T_VOID"; "get_Rtype(null arg!)" for no type, and for a code
// of no type after an internal-error report.
const char* get_Rtype(const type_node* type);
// "V_UNK" ... "V_TABLE" for a printed kind; any other number reports an
// internal error and gives "badcase:get_Rvkind".
const char* get_Rvkind(int printed);

}  // namespace qel
