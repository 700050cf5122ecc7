#include "src/qel/compile/tree.h"

#include <cstring>

#include "src/qel/diagnostics.h"

namespace qel {
namespace {

struct tree_builtin {
  const char* name;
  int code;
  int minimum;
  int maximum;
  int kind;
};

constexpr tree_builtin tree_builtins[] = {
    {"trunc", O_TRUNC, 1, 1, CALL_FUNCTION},        {"round", O_ROUND, 1, 3, CALL_FUNCTION},
    {"prompt", O_PROMPT, 2, 2, CALL_FUNCTION},      {"mod", O_MOD, 2, 2, CALL_FUNCTION},
    {"div", O_MDIV, 2, 2, CALL_FUNCTION},           {"tolower", O_TOLOWER, 1, 1, CALL_FUNCTION},
    {"background", O_BACKGROUND, 0, 0, CALL_PROCEDURE},
    {"unitname", O_UNITNAME, 1, 2, CALL_FUNCTION},  {"unitvalue", O_UNITVALUE, 2, 3, CALL_FUNCTION},
    {"nameof", O_NAMEOF, 1, 1, CALL_FUNCTION},      {"strlen", O_STRLEN, 1, 1, CALL_FUNCTION},
    {"strpos", O_STRPOS, 2, 2, CALL_FUNCTION},      {"getenv", O_GETENV, 1, 1, CALL_FUNCTION},
    {"putenv", O_PUTENV, 2, 2, CALL_PROCEDURE},     {"getsyskey", O_GETSYSKEY, 1, 1, CALL_FUNCTION},
    {"getmsg", O_GETMSG, 1, 1, CALL_FUNCTION},      {"username", O_USERNAME, 0, 0, CALL_FUNCTION},
    {"company", O_COMPANY, 0, 0, CALL_FUNCTION},    {"writelog", O_WRITELOG, 1, 1, CALL_PROCEDURE},
    {"progress", O_PROGRESS, 1, 1, CALL_PROCEDURE}, {"system", O_SYSTEM, 1, 1, CALL_FUNCTION},
    {"moneyname", O_MONEYNAME, 1, 2, CALL_FUNCTION}, {"moneybase", O_MONEYBASE, 0, 1, CALL_FUNCTION},
    {"moneytype", O_MONEYTYPE, 1, 2, CALL_FUNCTION}, {"moneyunit", O_MONEYUNIT, 0, 1, CALL_FUNCTION},
    {"moneyvalue", O_MONEYVALUE, 2, 3, CALL_FUNCTION}, {"highchar", O_HIGHCHAR, 1, 1, CALL_FUNCTION},
};

const char* tree_kind_word(int kind) { return kind == CALL_PROCEDURE ? "procedure" : "function"; }

}  // namespace


tree_node* mknode(int op, tree_node* left, tree_node* right) {
  auto* n = static_cast<tree_node*>(qel_alloc(sizeof(tree_node), "tree node"));
  *n = tree_node{};
  n->op = op;
  n->at = state().reader_position;
  n->left.node = left;
  n->right.node = right;
  return n;
}

tree_node* mkint(long value) {
  tree_node* n = mknode(O_INT, nullptr, nullptr);
  n->left.number = value;
  return n;
}

tree_node* mkstr(int op, const char* text) {
  tree_node* n = mknode(op, nullptr, nullptr);
  n->left.text = text;
  return n;
}

tree_node* mkleaf(int op) { return mknode(op, nullptr, nullptr); }

tree_node* mkvar(sym_entry* symbol) {
  tree_node* n = mknode(O_VAR, nullptr, nullptr);
  n->left.symbol = symbol;
  return n;
}

tree_node* list_append(tree_node* list, tree_node* item) {
  tree_node* cell = mknode(O_LIST, item, nullptr);
  if (!list) return cell;
  tree_node* last = list;
  while (last->right.node) last = last->right.node;
  last->right.node = cell;
  return list;
}

int list_length(const tree_node* list) {
  int n = 0;
  for (; list; list = list->right.node) ++n;
  return n;
}

}  // namespace qel

namespace qel {

tree_node* mkcall(const char* name, tree_node* arguments, int kind) {
  const int n = list_length(arguments);
  for (const tree_builtin& b : tree_builtins) {
    if (std::strcmp(b.name, name) != 0) continue;
    if (b.kind != kind) {
      comp_error("`%s' is a %s", name, tree_kind_word(b.kind));
    } else if (b.minimum == b.maximum && n != b.minimum) {
      // One count: "parameter" or "parameters", never a stray byte.
      comp_error("%s `%s' takes %d parameter%s", tree_kind_word(kind), name, b.minimum,
                 b.minimum == 1 ? "" : "s");
    } else if (n < b.minimum || n > b.maximum) {
      comp_error("%s `%s' takes %d %s %d parameters", tree_kind_word(kind), name, b.minimum,
                 b.maximum == b.minimum + 1 ? "or" : "to", b.maximum);
    }
    return mknode(b.code, arguments, nullptr);
  }
  comp_error("unknown %s `%s'", tree_kind_word(kind), name);
  return arguments;
}

}  // namespace qel
