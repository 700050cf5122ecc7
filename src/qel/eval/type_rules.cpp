/*
 * Decides which operand types an operator accepts and what type results, from small letter tables
 * indexed by type code. ty_op picks a table by operator, reads the cell for its operands and turns
 * the letter back into a type code; a refused cell becomes T_VOID, which leads to ty_error.
 * ty_assign reuses the comparison table with the target as row and the source as column, so a
 * change to that table also changes which assignments pass.
 */
#include "src/qel/eval/type_rules.h"

#include "platform/core/output/log_internal.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/values.h"

namespace qel {
namespace {

constexpr const char* kRulesSource = "src\\qel\\eval\\types";

// Cell letters: S string, D date, F float, I integer, M money, T time,
// U duration, N unit, x refused. Rows and columns in type-code order.
using rules_row = const char[9];
using rules_table = rules_row[8];

// The first row and column are string, the second date: string + date is "D", date + integer is
// "D", and date + date is "x", refused.
constexpr rules_table rules_add = {"FDFFMTUN", "DxDDxxDD", "FDFFMTUN", "FDFIMTUN",
                                   "MxMMMxxM", "TxTTxxTT", "UDUUxTUU", "NDNNMTNN"};
// Operand order matters here: date - date gives a duration and date - integer a date, but integer
// - date is refused.
constexpr rules_table rules_sub = {"FUFFMxUN", "UUDDxxDD", "FxFFMxUN", "FxFIMxUN",
                                   "MxMMMxxM", "TxTTxUTT", "UxUUxxUU", "NxNNMxNN"};
// Money times money gives a plain float, as does unit times unit, while money times a number stays
// money.
constexpr rules_table rules_mul = {"FxFFMxUN", "xxxxxxxx", "FxFFMxUN", "FxFIMxUN",
                                   "MxMMFxxM", "xxxxxxxx", "UxUUxxxU", "NxNNMxUF"};
// Two integers divide to a float, and like over like (money, duration, unit) also gives a float.
constexpr rules_table rules_div = {"FxFFFxxF", "xxxxxxxx", "FxFFFxxF", "FxFFFxxF",
                                   "MxMMFxxM", "xxxxxxxx", "UxUUxxFU", "NxNNxxxF"};
// Accepted pairs all give an integer. Money on the right is accepted only when the left is money
// too.
constexpr rules_table rules_idiv = {"IxIIxxII", "xxxxxxxx", "IxIIxxII", "IxIIxxII",
                                    "IxIIIxII", "xxxxxxxx", "IxIIxxII", "IxIIxxII"};
// An "I" means the pair can be compared, and for ty_assign that the row's type takes a value of
// the column's type.
constexpr rules_table rules_cmp = {"IIIIIIII", "IIxxxxxx", "IxIIIxII", "IxIIIxII",
                                   "IxIIIxxI", "IxxxxIxx", "IxIIxxII", "IxIIIxII"};

// The "x" of a refused cell reaches the default, so T_VOID serves as the refusal mark that ty_op
// and ty_assign test for.
int rules_letter_code(char letter) {
  switch (letter) {
    case 'S': return T_STR;
    case 'D': return T_DATE;
    case 'F': return T_FLOAT;
    case 'I': return T_INT;
    case 'M': return T_CASH;
    case 'T': return T_TIME;
    case 'U': return T_DUR;
    case 'N': return T_UNIT;
    default: return T_VOID;
  }
}

// One-operand rows.
constexpr rules_row rules_neg = "FxFIMxxN";
constexpr rules_row rules_not = "IxIIIxII";
constexpr rules_row rules_trunc = "FxFFMxFN";
constexpr rules_row rules_space = "SxSSxxxx";
constexpr rules_row rules_any_string = "SSSSSSSS";

// A null answer tells ty_op that the operator has no one-operand row.
const char* rules_unary_row(int op) {
  switch (op) {
    case O_NEG: return rules_neg;
    case O_NOT: return rules_not;
    case O_TRUNC: case O_ROUND: return rules_trunc;
    case O_SPACE: return rules_space;
    case O_CLIP: case O_TOLOWER: case O_SLICE: return rules_any_string;
    default: return nullptr;
  }
}

// The two remainders differ in type: O_REM shares the "/" table, so two integers give a float,
// while O_MOD shares the "div" table and gives an integer.
const rules_table* rules_binary_table(int op) {
  switch (op) {
    case O_ADD: return &rules_add;
    case O_SUB: return &rules_sub;
    case O_MUL: return &rules_mul;
    case O_DIV: case O_REM: return &rules_div;
    case O_MDIV: case O_MOD: return &rules_idiv;
    case O_LT: case O_LE: case O_EQ: case O_NE: case O_GE: case O_GT: return &rules_cmp;
    default: return nullptr;
  }
}

// The accepted range matches the eight rows and columns of the tables, so this test must pass
// before a code is used as an index.
bool rules_is_value_type(int code) { return code >= T_STR && code <= T_UNIT; }

}  // namespace

const char* type_name(int code) {
  static const char* const names[] = {"string", "date",     "float", "integer", "money",
                                      "time",   "duration", "unit",  "record",  "void"};
  // The names stand in type-code order with void last, so a new type code needs its name at the
  // same position.
  if (code < 0 || code > T_VOID) {
    s_badcase(kRulesSource, __LINE__, "typename");
    return "unknown";
  }
  return names[code];
}

const char* opname_short(int op) {
  switch (op) {
    case O_ADD: return "+";
    case O_SUB: return "-";
    case O_MUL: return "*";
    case O_DIV: return "/";
    case O_MDIV: return "div";
    case O_REM: return "%";
    case O_MOD: return "mod";
    case O_NEG: return "unary -";
    case O_CAT: return "concatenation";
    case O_SLICE: return "slicing";
    case O_LT: return "<";
    case O_LE: return "<=";
    case O_EQ: return "=";
    case O_NE: return "!=";
    case O_GE: return ">=";
    case O_GT: return ">";
    case O_NOT: return "not";
    case O_ISNULL: return "is null";
    case O_CLIP: return "clipped";
    case O_SPACE: return "spaces";
    case O_USING: return "using";
    case O_TRUNC: return "trunc";
    case O_ROUND: return "round";
    case O_TOLOWER: return "tolower";
    default: return "unknown";
  }
}

void ty_error(int op, int left, int right) {
  // The first call does not return, so the one-operand message is reached only when right is
  // kNoOperand.
  if (right != kNoOperand) {
    qel_runtime_error(0, "operation `%s' is invalid on types `%s' and `%s'", opname_short(op), type_name(left),
                      type_name(right));
  }
  qel_runtime_error(0, "operation `%s' is invalid on type `%s'", opname_short(op), type_name(left));
}

int ty_op(int op, int left, int right) {
  // This comes before the lookups because a record or void code would index past the end of a row.
  if (!rules_is_value_type(left) || (right != kNoOperand && !rules_is_value_type(right))) ty_error(op, left, right);
  int result = T_VOID;
  // Concatenation and "using" accept any pair of value types and give a string, so they need no
  // table.
  if (op == O_CAT || op == O_USING) {
    result = T_STR;
  } else if (const rules_table* table = rules_binary_table(op)) {
    result = rules_letter_code((*table)[left][right]);
  } else if (const char* row = rules_unary_row(op)) {
    result = rules_letter_code(row[left]);
  } else {
    s_badcase(kRulesSource, __LINE__, "ty_op");
    return T_VOID;
  }
  if (result == T_VOID) ty_error(op, left, right);
  return result;
}

void ty_assign(const type_node* target, const type_node* source, int line) {
  // Record types match by node, not by their fields: the same node passes here, and any other
  // pairing with a record fails at the next test.
  if (target == source) return;
  if (target->code == T_REC || source->code == T_REC) {
    qel_runtime_error(line, "assignment between different record types");
  }
  // A source of type void is accepted by any target that is not a record.
  if (source->code == T_VOID) return;
  // For example, a date into a string reads row 0, column 1, "I", and passes; a float into a date
  // reads row 1, column 2, "x", and ends the run.
  if (!rules_is_value_type(target->code) || !rules_is_value_type(source->code)
      || rules_letter_code(rules_cmp[target->code][source->code]) == T_VOID) {
    qel_runtime_error(line, "assignment from type `%s' to type `%s'", type_name(source->code),
                      type_name(target->code));
  }
}

}  // namespace qel
