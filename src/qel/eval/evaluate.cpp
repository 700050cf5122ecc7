// The evaluator's dispatch over operator codes, constants, clip and the
// group-change test. Two operands are evaluated right first.
#include "src/qel/eval/evaluate.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/output/log_internal.h"
#include "platform/core/values/strings.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/input/input_read.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/type_rules.h"
#include "src/qel/eval/value.h"
#include "src/qel/eval/variables.h"
#include "src/qel/run/builtins.h"

namespace qel {
namespace {

// Evaluates a syntax tree by recursion: ev_expr switches on a node's operator, evaluates its
// operands and hands the values to the function for that operator. Operands are evaluated last to
// first, which shows when one of them has side effects, such as a read or a system call. Built-in
// functions keep their arguments in a list on the left branch, from which eval_item picks by
// position. Some functions receive the unevaluated list or node instead. A missing node evaluates
// to void.
constexpr const char* kEvaluateSource = "src\\qel\\eval\\eval";
constexpr int kClipRoom = 128;

// Each list cell holds an argument on its left and the rest of the list on its right. Positions
// count from 0, and a list that is too short gives null, which ev_expr turns into void.
const tree_node* eval_item(const tree_node* list, int n) {
  for (; list && n > 0; --n) list = list->right.node;
  return list ? list->left.node : nullptr;
}

val eval_constant_text(const tree_node* node) {
  const char* text = node->left.text ? node->left.text : "";
  return make_text(text, std::strlen(text));
}

val eval_binary(const tree_node* node) {
  // Both sides are evaluated before the operator is looked at, so O_AND and O_OR do not
  // short-circuit: a read on either side takes place whatever the other side gives.
  const val right = ev_expr(node->right.node);
  const val left = ev_expr(node->left.node);
  switch (node->op) {
    case O_ADD: case O_SUB: return ev_addsub(node->op, left, right);
    case O_MUL: case O_DIV: return ev_muldiv(node->op, left, right);
    case O_REM: return ev_rem(node->op, left, right);
    case O_CAT: return ev_cat(node->op, left, right);
    case O_AND: case O_OR: return ev_andor(node->op, left, right);
    case O_USING: return ev_using(node->op, left, right);
    // Takes the six comparisons. A binary operator added to the list in ev_expr needs its own case
    // above, or it would be treated as a comparison.
    default: return ev_cmp(node->op, left, right);
  }
}

val eval_read(const tree_node* node) {
  const tree_node* target = node->left.node;
  // The operator is tested before the symbol is touched, because only an O_VAR node is known to
  // carry one. The code after this test uses target unchecked, so the error call must not return.
  if (!target || target->op != O_VAR || target->left.symbol->stream != 1) {
    qel_runtime_error(node->at.line, "Can only `read' from an input stream");
  }
  return in_read(target->left.symbol);
}

}  // namespace

// Void and null leave before the type rule is applied. Strings are clipped at their full length,
// other types as text of kClipRoom characters, and the result is a new string, so the operand
// keeps its blanks.
val ev_clip(int op, const val& v) {
  if (v.type->code == T_VOID || val_isnull(v)) return val_void();
  ty_op(op, v.type->code, kNoOperand);
  const val text = v.type->code == T_STR ? v : val_cast(v, heap_str_type(kClipRoom, current_heap()));
  if (val_isnull(text)) return val_void();
  return make_text(text.payload.text, static_cast<std::size_t>(clplen(text.payload.text)));
}

int val_differs(const val& a, const val& b) {
  const bool a_null = a.type->code == T_VOID || val_isnull(a);
  const bool b_null = b.type->code == T_VOID || val_isnull(b);
  // A null against a value counts as a change without asking ev_cmp, which decides only when both
  // are null or both are set.
  if (a_null != b_null) return 1;
  return val_truth(ev_cmp(O_NE, a, b));
}

val ev_expr(const tree_node* node) {
  if (!node) return val_void();
  switch (node->op) {
    case O_ASSIGN: {
      // The value is computed before the target is handed over, and the target goes as a node
      // because var_assign needs the place, not its present value.
      const val value = ev_expr(node->right.node);
      return var_assign(node->left.node, value);
    }
    case O_ADD: case O_SUB: case O_MUL: case O_DIV: case O_REM: case O_CAT: case O_LT: case O_LE: case O_EQ:
    case O_NE: case O_GE: case O_GT: case O_AND: case O_OR: case O_USING:
      return eval_binary(node);
    case O_MDIV: case O_MOD: {
      // The operands come from an argument list here, but item 1 still goes before item 0 to match
      // the order in eval_binary.
      const val right = ev_expr(eval_item(node->left.node, 1));
      const val left = ev_expr(eval_item(node->left.node, 0));
      return ev_idiv(node->op, left, right);
    }
    case O_NEG: return ev_neg(node->op, ev_expr(node->left.node));
    case O_SLICE: {
      const tree_node* bounds = node->right.node;
      // The bounds node holds the start on its left and the end on its right. An omitted bound
      // arrives at ev_slice as void.
      const val to = ev_expr(bounds ? bounds->right.node : nullptr);
      const val from = ev_expr(bounds ? bounds->left.node : nullptr);
      const val text = ev_expr(node->left.node);
      return ev_slice(node->op, text, from, to);
    }
    case O_NOT: return ev_not(node->op, ev_expr(node->left.node));
    case O_READ: return eval_read(node);
    case O_ISNULL: return ev_isnull(node->op, ev_expr(node->left.node));
    case O_DOT: case O_VAR: return var_value(node);
    case O_CLIP: return ev_clip(node->op, ev_expr(node->left.node));
    case O_SPACE: return ev_space(node->op, ev_expr(node->left.node));
    // Passes the node, since an old value is looked up by variable and cannot be had from the
    // current value.
    case O_OLD: return var_old_value(node->left.node);
    case O_TRUNC: return ev_trunc(node->op, ev_expr(eval_item(node->left.node, 0)));
    case O_ROUND: return ev_round(node->left.node);
    case O_TOLOWER: return ev_tolower(ev_expr(eval_item(node->left.node, 0)));
    case O_UNITNAME: return ev_unitname(node->left.node);
    case O_UNITVALUE: return ev_unitvalue(node->left.node);
    case O_MONEYNAME: return ev_moneyname(node->left.node);
    case O_MONEYBASE: return ev_moneybase(node->left.node);
    case O_MONEYTYPE: return ev_moneytype(node->left.node);
    case O_MONEYUNIT: return ev_moneyunit(node->left.node);
    case O_MONEYVALUE: return ev_moneyvalue(node->left.node);
    // Unlike its neighbours, this passes the argument node unevaluated.
    case O_NAMEOF: return bi_nameof(eval_item(node->left.node, 0));
    case O_STRLEN: return bi_strlen(ev_expr(eval_item(node->left.node, 0)));
    case O_STRPOS: {
      const val sought = ev_expr(eval_item(node->left.node, 1));
      const val text = ev_expr(eval_item(node->left.node, 0));
      return bi_strpos(text, sought);
    }
    case O_GETENV: return bi_getenv(ev_expr(eval_item(node->left.node, 0)));
    case O_GETSYSKEY: return bi_getsyskey(ev_expr(eval_item(node->left.node, 0)));
    case O_GETMSG: return bi_getmsg(ev_expr(eval_item(node->left.node, 0)));
    case O_SYSTEM: return bi_system(ev_expr(eval_item(node->left.node, 0)));
    case O_HIGHCHAR: return bi_highchar(ev_expr(eval_item(node->left.node, 0)));
    case O_USERNAME: return bi_username();
    case O_COMPANY: return bi_company();
    case O_ID:
      s_badcase(kEvaluateSource, __LINE__, "ev_expr(O_ID)");
      return val_void();
    case O_INT: return make_int(wrap32(node->left.number));
    // The literal is kept as text in the tree and parsed each time the node is evaluated.
    case O_FLOAT: return make_float(std::strtod(node->left.text ? node->left.text : "", nullptr));
    case O_STR: return eval_constant_text(node);
    case O_TODAY: return val_today();
    case O_NOW: return val_now();
    case O_NULL: return val_void();
    default:
      qel_runtime_error(node->at.line, "illegal operation (%d)", node->op);
  }
}

}  // namespace qel
