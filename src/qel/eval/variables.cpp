/*
 * Turns the names and dotted paths of an expression tree into the holders that store their values,
 * and reads and assigns through them. vars_init has to run first: it gives variables, constants
 * and program parameters a current and an old holder and fills in initial values. var_lvalue then
 * finds type and holder for a node, and var_value and var_old_value return copies of what is
 * there. var_assign checks the target, may save the current value as the old one, converts the new
 * value and copies it in. Table columns are read through var_dblvalue and cannot be assigned.
 */
#include "src/qel/eval/variables.h"

#include <cstring>
#include <string>

#include "platform/core/output/log_internal.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/type_rules.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/input_read.h"

namespace qel {
namespace {

constexpr const char* kVariablesSource = "src\\qel\\eval\\vars";

int variables_field_index(const type_node* record, const char* name) {
  if (!record || record->code != T_REC || !record->fields) return -1;
  for (int i = 0; record->fields[i]; ++i) {
    // The pointer test is a shortcut for names that share storage. Equal text in different storage
    // still matches.
    if (record->fields[i]->name == name || std::strcmp(record->fields[i]->name, name) == 0) return i;
  }
  return -1;
}

location variables_field(const location& record, const char* name) {
  const int index = variables_field_index(record.type, name);
  // An empty location means not found. Callers test its holder before they use it.
  if (index < 0 || !record.holder) return {};
  return {record.type->fields[index]->type, record.holder->fields[index]};
}

// A field parameter named as a field of its record stands for the field
// (a dotted path) it was bound to.
location variables_field_parameter(const location& record, const char* name) {
  const sym_entry* parameter = record_field_parameter(record.type, name);
  if (!parameter || !parameter->given) return {};
  location at = record;
  std::string path = parameter->given;
  std::size_t start = 0;
  // For the path "a.b" the first pass looks up "a" in the record and the second looks up "b" in
  // the result. A step that finds nothing empties the location, which ends the loop and is
  // returned.
  while (at.holder && start <= path.size()) {
    const std::size_t dot = path.find('.', start);
    at = variables_field(at, path.substr(start, dot == std::string::npos ? std::string::npos : dot - start).c_str());
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return at;
}

bool variables_has_holders(const sym_entry* s) {
  return s->kind == V_VAR || s->kind == V_PROGPAR || s->kind == V_CONST;
}

// The declared initial value (a constant of the declaration, or the text
// a program parameter was given) as the variable's type.
void variables_initial_value(sym_entry* s) {
  val given;
  if (s->kind == V_PROGPAR && s->given) {
    // The temporary type is as long as the text itself, so the cast sees all of it. Only the
    // parameter's own type can cut it.
    given.type = heap_str_type(static_cast<int>(std::strlen(s->given)), current_heap());
    given.payload.text = heap_strsave(current_heap(), s->given);
  } else if (s->kind != V_PROGPAR && s->init) {
    given = ev_expr(s->init);
  } else {
    return;
  }
  // Returning here leaves the variable at the null it was created with.
  if (given.type->code == T_VOID || val_isnull(given)) return;
  // The cast is skipped for the same type, and for money this matters: val_cast carries over only
  // the amount and would replace the currency by the base one.
  const val cast = given.type == s->base.type ? given : val_cast(given, s->base.type);
  rval_copy(s->current, &cast.payload, s->base.type);
}

// The declared initial values of a record's fields, nested records field
// by field.
void variables_init_fields(rval* record, const type_node* type) {
  for (int i = 0; type->fields && type->fields[i]; ++i) {
    const symbol* field = type->fields[i];
    // A nested record is filled from its own fields' initial values. An initial value on the
    // record field itself is not evaluated.
    if (field->type->code == T_REC) {
      variables_init_fields(record->fields[i], field->type);
      continue;
    }
    if (!field->init) continue;
    const val given = ev_expr(field->init);
    if (given.type->code == T_VOID || val_isnull(given)) continue;
    const val cast = given.type == field->type ? given : val_cast(given, field->type);
    rval_copy(record->fields[i], &cast.payload, field->type);
  }
}

const char* variables_field_name(const tree_node* dot) {
  const tree_node* name = dot->right.node;
  return name && (name->op == O_STR || name->op == O_VAR) ? (name->op == O_STR ? name->left.text : name->left.symbol->base.name)
                                                         : "";
}

// A unit variable or field declared with an initial unit value is fixed to
// its unit: the units assigned to it are converted into that unit.
bool variables_unit_fixed(const tree_node* node) {
  if (node->op == O_VAR) return node->left.symbol->init != nullptr;
  if (node->op != O_DOT) return false;
  // The outer record is located only to get its type, where the field's declaration tells whether
  // it has an initial value.
  const location outer = var_lvalue(node->left.node, kCurrentValue, nullptr);
  const int index = variables_field_index(outer.type, variables_field_name(node));
  return index >= 0 && outer.type->fields[index]->init != nullptr;
}

}  // namespace

void vars_init() {
  for (sym_entry* s = sym_first(); s; s = s->declared_next) {
    // Symbols that already have holders are skipped, so a second call keeps their values. On the
    // first call, a symbol further down the chain has no holder yet, and var_value gives void for
    // it.
    if (!variables_has_holders(s) || !s->base.type || s->current) continue;
    // Holders come from the current heap, so they are lost if the heap is released to a mark set
    // before this call.
    s->current = rval_new(s->base.type);
    s->old = rval_new(s->base.type);
    if (s->base.type->code == T_REC) variables_init_fields(s->current, s->base.type);
    else variables_initial_value(s);
  }
}

location var_lvalue(const tree_node* node, int which, const location* record) {
  if (node && node->op == O_VAR) {
    const sym_entry* s = node->left.symbol;
    // With a record given, a plain name means a field of that record, not the variable of that
    // name.
    if (record) return variables_field(*record, s->base.name);
    return {s->base.type, which == kOldValue ? s->old : s->current};
  }
  if (node && node->op == O_DOT) {
    const location outer = var_lvalue(node->left.node, which, nullptr);
    const char* name = variables_field_name(node);
    location field = variables_field(outer, name);
    // A real field wins. The parameter's path is tried only when the record has no field of that
    // name.
    if (!field.holder) field = variables_field_parameter(outer, name);
    if (!field.holder) s_badcase(kVariablesSource, __LINE__, "var_lvalue");
    return field;
  }
  s_badcase(kVariablesSource, __LINE__, "var_lvalue");
  return {};
}

// Follows the left side down to the variable the path starts from: for a.b.c that is a.
sym_entry* treetovar(const tree_node* node) {
  if (node && node->op == O_DOT) return treetovar(node->left.node);
  if (node && node->op == O_VAR) return node->left.symbol;
  s_badcase(kVariablesSource, __LINE__, "treetovar");
  return nullptr;
}

int is_db_column(const tree_node* node) {
  return node && node->op == O_DOT && node->left.node && node->left.node->op == O_VAR
         && node->left.node->left.symbol->kind == V_TABLE;
}

namespace {

val variables_read(const tree_node* node, int which) {
  // Table columns are read from the rows of the input being read.
  if (is_db_column(node)) return var_dblvalue(node, which == kOldValue);
  const location at = var_lvalue(node, which, nullptr);
  // A target without a holder reads as void, which val_isnull counts as null.
  if (!at.holder || !at.type) return val_void();
  return val_fetch(at.type, at.holder);
}

}  // namespace

val var_value(const tree_node* node) { return variables_read(node, kCurrentValue); }
val var_old_value(const tree_node* node) { return variables_read(node, kOldValue); }

val var_assign(const tree_node* node, const val& value) {
  const int line = node->at.line;
  if (is_db_column(node)) qel_runtime_error(line, "assignment to a database column");
  sym_entry* root = treetovar(node);
  if (!root) return value;
  if (root->kind == V_CONST) qel_runtime_error(line, "assignment to a constant");
  const location at = var_lvalue(node, kCurrentValue, nullptr);
  if (!at.holder) return value;
  // Comes before any change, so an assignment stopped here leaves both the current and the old
  // value as they were.
  ty_assign(at.type, value.type, line);
  if (root->stream == 0) {
    // The old value must be saved before the holder is overwritten below. Where the root has a
    // stream, it is left alone here.
    const location previous = var_lvalue(node, kOldValue, nullptr);
    if (previous.holder) rval_copy(previous.holder, at.holder, at.type);
  }
  val converted = value;
  if (at.type->code == T_UNIT && value.type->code == T_UNIT) {
    // Copying a val copies only the pointer to its unit record. unit_for_assign is given the value
    // to work on, so it gets a separate copy and the caller's value stays as it was.
    converted = val_fetch(value.type, &value.payload);
    unit_for_assign(at.holder->unit, converted, variables_unit_fixed(node));
  }
  if (converted.type != at.type) {
    if (converted.type->code == T_VOID) {
      rval_tonull(at.holder, at.type);
      return value;
    }
    converted = val_cast(converted, at.type);
  } else if (at.type->code == T_CASH) {
    // Same reason as for units: money_round works on the record in place, and without this copy it
    // would change the caller's amount. A value that went through val_cast already has a record of
    // its own.
    converted = val_fetch(at.type, &converted.payload);
  }
  // A null amount is not rounded, because null is recognised by an exact match with kNullAmount.
  if (at.type->code == T_CASH && !val_isnull(converted)) money_round(converted.payload.money);
  rval_copy(at.holder, &converted.payload, at.type);
  // Returns the value as given, not as stored: where 2.7 is accepted for an integer variable, 2 is
  // stored and 2.7 returned.
  return value;
}

}  // namespace qel
