// The syntax tree the parser builds: each node an operator code, the type
// its value has (once known), its source position and two slots.
#pragma once

#include "src/qel/state.h"

namespace qel {

struct type_node;
struct sym_entry;
struct symbol;

enum op_code : int {
  O_VARDEC = 0, O_CONDEC = 1, O_IF = 2, O_THENELSE = 3, O_WHILE = 4, O_EXIT = 5,
  O_CONTINUE = 6, O_PRINT = 7, O_HEADER = 8, O_TRAILER = 9, O_RETAIN = 10,
  O_NEED = 11, O_NEWPAGE = 12, O_ASSIGN = 13, O_ADD = 14, O_SUB = 15, O_MUL = 16,
  O_DIV = 17, O_MDIV = 18, O_REM = 19, O_MOD = 20, O_NEG = 21, O_CAT = 22,
  O_SLICE = 23, O_LT = 24, O_LE = 25, O_EQ = 26, O_NE = 27, O_GE = 28, O_GT = 29,
  O_AND = 30, O_OR = 31, O_NOT = 32, O_READ = 33, O_WRITE = 34, O_ISNULL = 35,
  O_DOT = 36, O_CLIP = 37, O_SPACE = 38, O_USING = 39, O_OLD = 40, O_TRUNC = 41,
  O_ROUND = 42, O_PROMPT = 43, O_TOLOWER = 44, O_BACKGROUND = 45, O_UNITNAME = 46,
  O_UNITVALUE = 47, O_NAMEOF = 48, O_STRLEN = 49, O_STRPOS = 50, O_GETENV = 51,
  O_PUTENV = 52, O_GETSYSKEY = 53, O_GETMSG = 54, O_USERNAME = 55, O_COMPANY = 56,
  O_WRITELOG = 57, O_PROGRESS = 58, O_SYSTEM = 59, O_MONEYNAME = 61,
  O_MONEYBASE = 62, O_MONEYTYPE = 63, O_MONEYUNIT = 64, O_MONEYVALUE = 65,
  O_HIGHCHAR = 66, O_LIST = 67, O_ORDERUP = 68, O_ORDERDOWN = 69, O_PASTE = 70,
  O_NEWVAR = 71, O_ROWCOL = 72, O_FIELD = 73, O_FORMAT = 74, O_PAPER = 75,
  O_PLASTIC = 76, O_LEAFSTART = 77, O_TYPE = 78, O_ID = 79, O_VAR = 80,
  O_INT = 81, O_FLOAT = 82, O_STR = 83, O_TODAY = 86, O_NOW = 87, O_NULL = 88,
};

enum call_kind : int { CALL_FUNCTION = 0, CALL_PROCEDURE = 1 };

// One slot: a subtree, a text, a number, a symbol or (for O_FLOAT leaves
// built from a value) a float; pointer-sized.
union tree_slot {
  struct tree_node* node;
  const char* text;
  long number;
  sym_entry* symbol;
  double real;
};

struct tree_node {
  int op = O_LIST;
  type_node* type = nullptr;
  source_position at;
  tree_slot left{};
  tree_slot right{};
};

// A node at the reader's position with two subtrees.
tree_node* mknode(int op, tree_node* left, tree_node* right);
tree_node* mkint(long value);
tree_node* mkstr(int op, const char* text);  // O_STR, O_FLOAT, O_FIELD
tree_node* mkleaf(int op);                  // O_NULL, O_NOW, O_TODAY ...
tree_node* mkvar(sym_entry* symbol);
// Lists are O_LIST nodes: left the item, right the next; null is empty.
tree_node* list_append(tree_node* list, tree_node* item);
int list_length(const tree_node* list);
// Whether the node is a literal: an integer, floating-point or string
// constant (O_INT, O_FLOAT, O_STR).
bool is_constant(const tree_node* node);

// A built-in call: the checked call node over its arguments, or the
// argument list itself when the name is no built-in (reported).
tree_node* mkcall(const char* name, tree_node* arguments, int kind);
// The name of an operator code ("O_ADD"); "?" for a code without one.
const char* opname(int code);
// The symbol an lvalue (a variable, or components selected from it)
// stands for; a selection gets the component's type. A missing component,
// or a selection from what is no record, is reported (once).
symbol* undot(tree_node* lvalue);
// Forgets the components reported missing in a run.
void tree_reset();

}  // namespace qel
