/*
 * Turns the tree of variable, constant and record declarations into typed symbols and record
 * types. dclvars and dclrecord both walk a list linked through right, take one type per
 * declaration from declared_type, and then handle its names one by one with the name's position
 * pushed, so that errors point at it. Outside a parameter section an initialiser goes through
 * store_initialiser; inside one it is handed to add_param_init. Mistakes in the source are
 * reported and compiling goes on with a fallback, while a node of the wrong kind goes to bad_tree.
 */
#include "src/qel/compile/declarations.h"

#include <cstring>
#include <new>

#include "src/qel/compile/initialisers.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"

namespace qel {

// set follows the stored node, not the source text: for an explicit null store_initialiser answers
// nullptr, so the symbol counts as unset. In a parameter section init and set are left alone,
// because cvstatic abandons the compile there.
void sym_set_type(sym_entry* symbol, type_node* type, tree_node* initialiser, bool in_parameter_section) {
  symbol->base.type = type;
  if (initialiser && !in_parameter_section) {
    symbol->init = store_initialiser(symbol->base.name, initialiser, type);
    symbol->set = symbol->init != nullptr;
  }
}

namespace {

// The type of a declaration of one or more names; one without a type is
// told once, whatever its number of names, and its names are integers.
type_node* declared_type(tree_node* decl) {
  if (decl->right.node && decl->right.node->type) return decl->right.node->type;
  tree_node* first = decl->left.node ? decl->left.node->left.node : nullptr;
  // The push and the pop hang on the same test, so the position stack stays balanced when the
  // declaration has no names.
  if (first) pushpos(first->at);
  comp_error("must give type in variable declaration");
  if (first) pospop();
  return basic().integer;
}

}  // namespace

void dclvars(tree_node* declarations, int kind, bool in_parameter_section) {
  for (tree_node* d = declarations; d; d = d->right.node) {
    tree_node* decl = d->left.node;
    if (!decl || (decl->op != O_VARDEC && decl->op != O_CONDEC)) bad_tree("dclvars");
    type_node* type = declared_type(decl);
    for (tree_node* n = decl->left.node; n; n = n->right.node) {
      tree_node* newvar = n->left.node;
      if (!newvar || newvar->op != O_NEWVAR) bad_tree("dclvars");
      pushpos(newvar->at);
      sym_entry* s = sym_declare(newvar->left.text, kind, nullptr);
      s->at = newvar->at;
      if (in_parameter_section && type->code == T_REC) {
        comp_error("parameters cannot have record type");
      }
      sym_set_type(s, type, newvar->right.node, in_parameter_section);
      if (in_parameter_section) add_param_init(s, newvar->right.node);
      if (decl->op == O_CONDEC) {
        if (!newvar->right.node) comp_error("constant declared without value");
        // The declaration node decides here, whatever kind the caller passed to sym_declare.
        s->kind = V_CONST;
      }
      pospop();
    }
  }
}

type_node* dclrecord(tree_node* declarations) {
  int count = 0;
  // Counts names, not declarations: one declaration of two names and one of a single name make a
  // record of 3 fields.
  for (tree_node* d = declarations; d; d = d->right.node) count += list_length(d->left.node->left.node);
  type_node* record = new_record_type(count);
  int index = 0;
  for (tree_node* d = declarations; d; d = d->right.node) {
    tree_node* decl = d->left.node;
    if (decl->op == O_CONDEC) comp_error("record fields cannot be `constant'");
    type_node* type = declared_type(decl);
    for (tree_node* n = decl->left.node; n; n = n->right.node) {
      tree_node* newvar = n->left.node;
      if (!newvar || newvar->op != O_NEWVAR) bad_tree("dclrecord");
      auto* field = new (qel_alloc(sizeof(symbol), "record field")) symbol{};
      pushpos(newvar->at);
      field->name = newvar->left.text;
      field->line = newvar->at.line;
      // A second component of one name could never be reached.
      for (int i = 0; i < index; ++i) {
        if (std::strcmp(record->fields[i]->name, field->name) == 0) {
          comp_error("%s declared twice in this record; last declared on line %d", field->name,
                     record->fields[i]->line);
          // One report per repeated name is enough. The field is still stored below, so index ends
          // equal to count.
          break;
        }
      }
      field->type = type;
      // In a parameter section an initialiser is no starting value: it is
      // checked as a parameter's would be, and belongs to no parameter.
      if (!section_flag_on(section_flag::parameters)) {
        field->init = store_initialiser(field->name, newvar->right.node, field->type);
      } else {
        add_param_init(nullptr, newvar->right.node);
      }
      pospop();
      record->fields[index++] = field;
    }
  }
  // The null entry ends the list at fields[count], so the array needs room for one pointer more
  // than there are fields.
  record->fields[index] = nullptr;
  return record;
}

int const_int(tree_node* constant, int minimum) {
  if (!constant || constant->op != O_INT) {
    comp_error("constant required");
    return minimum;
  }
  // With a minimum of 1, a constant 0 is reported and 1 is used instead.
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
  // The limit itself is excluded: 30000 passes, 30001 is reported and becomes 100.
  if (constant->left.number >= kStringLengthLimit) {
    comp_error("string length must be less than %d characters", kStringLengthLimit);
    return kDefaultStringLength;
  }
  return static_cast<int>(constant->left.number);
}

}  // namespace qel
