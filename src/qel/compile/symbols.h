// The compiler's symbol table: declared names in 64 hash buckets, each
// with its kind, type and the line it was declared on.
#pragma once

#include "src/qel/eval/values.h"
#include "src/qel/state.h"

namespace qel {

struct tree_node;

enum sym_kind : int { V_VAR, V_TABLE, V_PROGPAR, V_FIELD, V_CONST };

constexpr int kSymbolBuckets = 64;

struct sym_entry {
  symbol base;               // name and type
  int kind = V_VAR;
  tree_node* init = nullptr; // initialiser, when given
  source_position at;        // where it was declared
  bool set = false;          // given an initial value or assigned
  bool used = false;         // read somewhere in the report
  const char* given = nullptr;   // a program parameter's value from the command line
  type_node* owner = nullptr;    // a field parameter: the record it chooses a field of
  int stream = 0;                // 0 a plain variable, 1 an input stream, 2 an output stream
  rval* current = nullptr;       // the run's value holders (vars_init)
  rval* old = nullptr;           // the value before the last assignment
  sym_entry* next = nullptr; // same bucket
  sym_entry* declared_next = nullptr;  // order of declaration
};

// Declares a name (interned) of a kind; a name already declared (other
// than as a field parameter) is reported "x redeclared; last declared on
// line n" and the new entry hides it.
sym_entry* sym_declare(const char* name, int kind, type_node* type);
// A field parameter over a record type: a component or an earlier field
// parameter of that name in the same record is reported "x declared twice
// in this record; last declared on line n".
sym_entry* sym_declare_field(const char* name, type_node* record);
// The newest symbol of that name that is not a field parameter (those are
// found through their record: record_field_parameter).
sym_entry* sym_lookup(const char* name);
// Enters a symbol made elsewhere (a table) without the redeclaration check.
void sym_insert(sym_entry* symbol);
// Every symbol in the order of declaration.
sym_entry* sym_first();
// A record type's field of that name, or null.
symbol* record_field(const type_node* record, const char* name);
// The field parameter of that name declared over the record type (the
// latest when several were), or null.
sym_entry* record_field_parameter(const type_node* record, const char* name);
// The end of the table: every symbol goes, and (under TESTING) a name the
// report declared but never read is told "x declared (line n) but never
// used", " and set" before "but" when it was given a value.
void sym_release();
void symbols_reset();

}  // namespace qel
