/*
 * Builds syntax tree nodes and resolves the names that calls and component selections refer to.
 * The mk functions all go through mknode, which stamps the current position, so later messages can
 * point back at the construct. mkcall checks a call against the built-in table and still returns a
 * tree after an error, so that parsing can go on. undot walks a selection down to its symbol,
 * reporting through the position stack. The components it had to invent are kept per thread until
 * tree_reset.
 */
#include "src/qel/compile/tree.h"

#include <cstring>
#include <new>
#include <vector>

#include "src/qel/compile/symbols.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"

namespace qel {
namespace {

// A row ties a call name to its operator code and to the check mkcall makes before it builds the
// node.
struct tree_builtin {
  const char* name;
  int code;
  // Both bounds are inclusive; equal bounds mean a fixed count, which gets a message of its own.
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

// Operator codes have gaps (59 is followed by 61), so names are found by searching for the code,
// not by indexing.
struct tree_op_name {
  int code;
  const char* name;
};

// The built-ins without an operator name of their own (tolower, background,
// unitname, unitvalue, moneyname ... moneyvalue) and the money and unit
// constants are left out: their names are "?".
constexpr tree_op_name tree_op_names[] = {
    {O_VARDEC, "O_VARDEC"}, {O_CONDEC, "O_CONDEC"}, {O_IF, "O_IF"}, {O_THENELSE, "O_THENELSE"},
    {O_WHILE, "O_WHILE"}, {O_EXIT, "O_EXIT"}, {O_CONTINUE, "O_CONTINUE"}, {O_PRINT, "O_PRINT"},
    {O_HEADER, "O_HEADER"}, {O_TRAILER, "O_TRAILER"}, {O_RETAIN, "O_RETAIN"}, {O_NEED, "O_NEED"},
    {O_NEWPAGE, "O_NEWPAGE"}, {O_ASSIGN, "O_ASSIGN"}, {O_ADD, "O_ADD"}, {O_SUB, "O_SUB"}, {O_MUL, "O_MUL"},
    {O_DIV, "O_DIV"}, {O_MDIV, "O_MDIV"}, {O_REM, "O_REM"}, {O_MOD, "O_MOD"}, {O_NEG, "O_NEG"},
    {O_CAT, "O_CAT"}, {O_SLICE, "O_SLICE"}, {O_LT, "O_LT"}, {O_LE, "O_LE"}, {O_EQ, "O_EQ"}, {O_NE, "O_NE"},
    {O_GE, "O_GE"}, {O_GT, "O_GT"}, {O_AND, "O_AND"}, {O_OR, "O_OR"}, {O_NOT, "O_NOT"}, {O_READ, "O_READ"},
    {O_WRITE, "O_WRITE"}, {O_ISNULL, "O_ISNULL"}, {O_DOT, "O_DOT"}, {O_CLIP, "O_CLIP"}, {O_SPACE, "O_SPACE"},
    {O_USING, "O_USING"}, {O_OLD, "O_OLD"}, {O_TRUNC, "O_TRUNC"}, {O_ROUND, "O_ROUND"},
    {O_PROMPT, "O_PROMPT"}, {O_NAMEOF, "O_NAMEOF"}, {O_STRLEN, "O_STRLEN"}, {O_STRPOS, "O_STRPOS"},
    {O_GETENV, "O_GETENV"}, {O_PUTENV, "O_PUTENV"}, {O_GETSYSKEY, "O_GETSYSKEY"}, {O_GETMSG, "O_GETMSG"},
    {O_USERNAME, "O_USERNAME"}, {O_COMPANY, "O_COMPANY"}, {O_WRITELOG, "O_WRITELOG"},
    {O_PROGRESS, "O_PROGRESS"}, {O_SYSTEM, "O_SYSTEM"}, {O_HIGHCHAR, "O_HIGHCHAR"}, {O_LIST, "O_LIST"},
    {O_ORDERUP, "O_ORDERUP"}, {O_ORDERDOWN, "O_ORDERDOWN"}, {O_PASTE, "O_PASTE"}, {O_NEWVAR, "O_NEWVAR"},
    {O_ROWCOL, "O_ROWCOL"}, {O_FIELD, "O_FIELD"}, {O_FORMAT, "O_FORMAT"}, {O_PAPER, "O_PAPER"},
    {O_PLASTIC, "O_PLASTIC"}, {O_LEAFSTART, "O_LEAFSTART"}, {O_TYPE, "O_TYPE"}, {O_ID, "O_ID"},
    {O_VAR, "O_VAR"}, {O_INT, "O_INT"}, {O_FLOAT, "O_FLOAT"}, {O_STR, "O_STR"}, {O_TODAY, "O_TODAY"},
    {O_NOW, "O_NOW"}, {O_NULL, "O_NULL"},
};

// Components a report named that its record does not have: each is given
// the fallback type once, so that later uses are not reported again.
struct tree_missing_component {
  // Compared by address: the same name missing from two record types is reported once for each.
  const type_node* record;
  symbol* field;
};

// Each thread has its own list. The symbols in it come from qel_alloc, so clearing the list drops
// the pointers but does not release the symbols.
std::vector<tree_missing_component>& tree_missing_components() {
  thread_local std::vector<tree_missing_component> kept;
  return kept;
}

// A component of a record type: a field, or a field parameter declared
// over it.
symbol* tree_component(const type_node* record, const char* name) {
  // Declared fields win over field parameters, and both win over components invented after an
  // earlier error.
  if (symbol* field = record_field(record, name)) return field;
  if (sym_entry* parameter = record_field_parameter(record, name)) return &parameter->base;
  for (const tree_missing_component& m : tree_missing_components()) {
    if (m.record == record && std::strcmp(m.field->name, name) == 0) return m.field;
  }
  return nullptr;
}

}  // namespace


// The node's type stays null here; it is filled in later, for selections by undot.
tree_node* mknode(int op, tree_node* left, tree_node* right) {
  auto* n = static_cast<tree_node*>(qel_alloc(sizeof(tree_node), "tree node"));
  *n = tree_node{};
  n->op = op;
  // Taken when the node is made: the pushed construct's position if there is one, otherwise that
  // of the current token.
  n->at = current_position();
  n->left.node = left;
  n->right.node = right;
  return n;
}

tree_node* mkint(long value) {
  tree_node* n = mknode(O_INT, nullptr, nullptr);
  n->left.number = value;
  return n;
}

// Keeps the pointer, not a copy, so the text must live as long as the tree.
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

// Callers must keep the returned pointer: for an empty list it is the new cell, otherwise the
// unchanged head. Each append walks the whole list.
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

// O_NULL, O_TODAY and O_NOW do not count as constants, and neither does a null node.
bool is_constant(const tree_node* node) {
  return node && (node->op == O_INT || node->op == O_FLOAT || node->op == O_STR);
}

}  // namespace qel

namespace qel {

// Looks the name up by exact, case-sensitive match and reports at most one fault per call: a wrong
// kind hides a wrong parameter count.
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
      // round, with bounds 1 and 3, reads "takes 1 to 3 parameters"; unitname, with 1 and 2, reads
      // "takes 1 or 2 parameters".
      comp_error("%s `%s' takes %d %s %d parameters", tree_kind_word(kind), name, b.minimum,
                 b.maximum == b.minimum + 1 ? "or" : "to", b.maximum);
    }
    // Built even after a reported fault, so later passes may meet a call with the wrong number of
    // arguments; the error count records that it was wrong.
    return mknode(b.code, arguments, nullptr);
  }
  comp_error("unknown %s `%s'", tree_kind_word(kind), name);
  // This is null when the unknown call had no arguments.
  return arguments;
}

const char* opname(int code) {
  for (const tree_op_name& n : tree_op_names) {
    if (n.code == code) return n.name;
  }
  return "?";
}

// Works from the inside out: for a.b.c it first resolves a.b, then looks for c in the type of that
// result. The types of the selection nodes are set on the way.
symbol* undot(tree_node* node) {
  if (!node || (node->op != O_VAR && node->op != O_DOT)) comp_abandon("undot expected O_VAR");
  if (node->op == O_VAR) return &node->left.symbol->base;
  tree_node* right = node->right.node;
  // The right side may already be a symbol; then there is nothing to look up, and the node's type
  // is left alone.
  if (right && right->op == O_VAR) return &right->left.symbol->base;
  if (!right || right->op != O_STR) bad_tree("undot");
  // Makes errors below point at this selection. Every path that returns from here on must reach
  // the pospop at the end.
  pushpos(node->at);
  symbol* left = undot(node->left.node);
  const char* name = right->left.text;
  // The type given to whatever could not be resolved. If b is missing in a.b.c, it gets this type,
  // and selecting c from it then yields b's symbol without a second message.
  type_node* fallback = basic().text;
  symbol* found = left;
  const tree_node* outer = node->left.node;
  // A table's columns are checked with the inputs, where the table is named.
  const bool table = outer->op == O_VAR && outer->left.symbol->kind == V_TABLE;
  if (left->type && left->type->code == T_REC) {
    found = tree_component(left->type, name);
    // An unknown column resolves to the table symbol itself, and the node gets no type here.
    if (!found && table) found = left;
    if (!found) {
      comp_error("%s is not a component of given record or table", name);
      found = new (qel_alloc(sizeof(symbol), "record field")) symbol{};
      found->name = name;
      found->type = fallback;
      // Remembered under the record type, so the next lookup of this name finds the invented
      // symbol in tree_component.
      tree_missing_components().push_back({left->type, found});
    }
  } else if (left->type != fallback) {
    comp_error("component can only be selected from record or table");
    // Overwriting the symbol's type silences later selections from the same symbol.
    left->type = fallback;
  }
  // A field parameter's type is the field it is bound to when the run starts.
  if (found != left && found->type && found->type->code != T_VOID) node->type = found->type;
  pospop();
  return found;
}

// The entries are keyed by type addresses, which mean nothing once a run's types are gone.
void tree_reset() { tree_missing_components().clear(); }

}  // namespace qel
