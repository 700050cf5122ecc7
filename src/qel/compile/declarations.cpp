#include "src/qel/compile/declarations.h"

#include <new>

#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"

namespace qel {
namespace {

// The initialiser's text or number as its declared type needs it; only
// the checks that can be made before the run.
void declaration_check_initialiser(sym_entry* s, tree_node* init) {
  if (!init || !s->base.type) return;
  const int code = s->base.type->code;
  if (code == T_DATE && init->op == O_STR) {
    int d = 0, m = 0, y = 0;
    if (!strtodmy(init->left.text, &d, &m, &y)) {
      comp_error("bad date: %s", init->left.text);
    } else if (day_from_dmy(d, m, y) == -1) {
      comp_error("invalid date initialiser for %s", s->base.name);
    }
  } else if (code == T_TIME && init->op == O_STR) {
    int h = 0, mi = 0, se = 0;
    if (!strtohms(init->left.text, &h, &mi, &se)) comp_error("bad time: %s", init->left.text);
    else if (hmstotime(h, mi, se) == -1) comp_error("invalid time initialiser for %s", s->base.name);
  }
}

}  // namespace

void sym_set_type(sym_entry* symbol, type_node* type, tree_node* initialiser, bool in_parameter_section) {
  symbol->base.type = type;
  if (initialiser && !in_parameter_section) {
    symbol->init = initialiser;
    declaration_check_initialiser(symbol, initialiser);
  }
}

void dclvars(tree_node* declarations, int kind, bool in_parameter_section) {
  for (tree_node* d = declarations; d; d = d->right.node) {
    tree_node* decl = d->left.node;
    if (!decl || (decl->op != O_VARDEC && decl->op != O_CONDEC)) bad_tree("dclvars");
    tree_node* type_of = decl->right.node;
    for (tree_node* n = decl->left.node; n; n = n->right.node) {
      tree_node* newvar = n->left.node;
      if (!newvar || newvar->op != O_NEWVAR) bad_tree("dclvars");
      pushpos(newvar->at);
      sym_entry* s = sym_declare(newvar->left.text, kind, nullptr);
      s->at = newvar->at;
      type_node* type = type_of ? type_of->type : nullptr;
      if (!type) {
        comp_error("must give type in variable declaration");
        type = basic().text;
      } else if (in_parameter_section && type->code == T_REC) {
        comp_error("parameters cannot have record type");
      }
      sym_set_type(s, type, newvar->right.node, in_parameter_section);
      if (decl->op == O_CONDEC) {
        if (!newvar->right.node) comp_error("constant declared without value");
        s->kind = V_CONST;
      }
      pospop();
    }
  }
}

type_node* dclrecord(tree_node* declarations) {
  int count = 0;
  for (tree_node* d = declarations; d; d = d->right.node) count += list_length(d->left.node->left.node);
  type_node* record = new_record_type(count);
  int index = 0;
  for (tree_node* d = declarations; d; d = d->right.node) {
    tree_node* decl = d->left.node;
    if (decl->op == O_CONDEC) comp_error("record fields cannot be `constant'");
    for (tree_node* n = decl->left.node; n; n = n->right.node) {
      tree_node* newvar = n->left.node;
      if (!newvar || newvar->op != O_NEWVAR) bad_tree("dclrecord");
      auto* field = new (qel_alloc(sizeof(symbol), "record field")) symbol{};
      field->name = newvar->left.text;
      field->init = newvar->right.node;
      field->type = decl->right.node && decl->right.node->type ? decl->right.node->type : basic().text;
      if (!decl->right.node || !decl->right.node->type) comp_error("must give type in variable declaration");
      record->fields[index++] = field;
    }
  }
  record->fields[index] = nullptr;
  return record;
}

int const_int(tree_node* constant, int minimum) {
  if (!constant || constant->op != O_INT) {
    comp_error("constant required");
    return minimum;
  }
  if (constant->left.number < minimum) {
    comp_error("constant value must be >= %d", minimum);
    return minimum;
  }
  return static_cast<int>(constant->left.number);
}

int char_type_length(tree_node* constant) {
  if (!constant || constant->op != O_INT) {
    comp_error("constant required");
    return kDefaultStringLength;
  }
  if (constant->left.number < 1) {
    comp_error("constant value must be >= %d", 1);
    return kDefaultStringLength;
  }
  if (constant->left.number >= kStringLengthLimit) {
    comp_error("string length must be less than %d characters", kStringLengthLimit);
    return kDefaultStringLength;
  }
  return static_cast<int>(constant->left.number);
}

}  // namespace qel
