/*
 * Gives the printed names of value types and symbol kinds by indexing fixed tables.
 * printed_kind_of first maps a symbol kind to a printed number, which get_Rvkind then names;
 * get_Rtype indexes by type code directly, so its names must follow the codes from T_STR, at 0, to
 * T_VOID. Numbers outside the tables report an internal error and give a fixed text.
 */
#include "src/qel/input/value_names.h"

#include "platform/core/output/log_internal.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/eval/values.h"

namespace qel {

int printed_kind_of(int kind) {
  switch (kind) {
    case V_VAR: case V_CONST: return kPrintedVariable;
    case V_FIELD: return kPrintedField;
    case V_PROGPAR: return kPrintedParameter;
    case V_TABLE: return kPrintedTable;
    default: return kPrintedUnknown;
  }
}

const char* get_Rtype(const type_node* type) {
  static const char* const names[] = {"T_STR", "T_DATE", "T_FLOAT", "T_INT", "T_CASH",
                                      "T_TIME", "T_DUR", "T_UNIT", "T_REC", "T_VOID"};
  if (!type) return "get_Rtype(null arg!)";
  if (type->code < T_STR || type->code > T_VOID) {
    badcase("get_Rtype");
    return "get_Rtype(null arg!)";
  }
  return names[type->code];
}

const char* get_Rvkind(int printed) {
  static const char* const names[] = {"V_UNK", "V_VAR", "V_FIELD", "V_PROGPAR", "V_TABLE"};
  if (printed < kPrintedUnknown || printed > kPrintedTable) {
    badcase("get_Rvkind");
    return "badcase:get_Rvkind";
  }
  return names[printed];
}

}  // namespace qel
