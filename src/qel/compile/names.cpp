/*
 * Resolves names while the parser works through a report and collects its inputs, outputs and
 * events. One per-thread context holds the state: section flags, the open input or output, the
 * from-list, and the `with' and loop stacks. What a name means therefore depends on the calls made
 * before it: the parser sets a flag or opens a declaration, looks names up, then closes it again.
 * Closing an input or output adds it to a list that the compiled_ functions hand over. Errors are
 * mostly reported and answered with a usable node or type, so that parsing can go on.
 */
#include "src/qel/compile/names.h"

#include <new>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "src/qel/compile/parameters.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/string_table.h"

namespace qel {
namespace {

// Two lifetimes share this struct. The flags, open declarations, from-list and stacks belong to
// the section being parsed and are cleared by section_context_reset; the input and output lists,
// the declarations map, the declaration being built and program_seen last until names_reset.
struct names_context {
  // Indexed by the numeric value of section_flag, so there must be one place for each of its five
  // enumerators.
  bool flags[5] = {};
  bool program_seen = false;
  sym_entry* current_input = nullptr;
  sym_entry* current_output = nullptr;
  sym_entry* order_record = nullptr;     // whose fields an order clause names
  std::vector<sym_entry*> from_tables;   // the select's from-list
  bool from_list_set = false;
  // The innermost `with' is last; names_resolve searches from the back.
  std::vector<tree_node*> with_scopes;
  std::vector<const char*> loops;        // labels, null for none
  // Uses the numbering of event_decl::kind; -1 means no event, and then the checks on row counts
  // and trailers do nothing.
  int event_kind = -1;
  output_decl building;
  tree_node* inputs = nullptr;
  tree_node* outputs = nullptr;
  std::map<const sym_entry*, output_decl*> declarations;
};

// Each thread gets its own context, so a report must be parsed on one thread from start to end.
names_context& names() {
  thread_local names_context c;
  return c;
}

// The field's type is put on the node at once, so names_lvalue_type can return it without looking
// the field up again.
tree_node* names_dot(tree_node* left, symbol* field) {
  tree_node* n = mknode(O_DOT, left, mkstr(O_STR, field->name));
  n->type = field->type;
  return n;
}

// A symbol that exists is used again, even one the caller has just refused, such as a table named
// outside a `where' clause. Only a name without a symbol is declared here.
tree_node* names_fallback(const char* name) {
  sym_entry* s = sym_lookup(name);
  if (!s) s = sym_declare(name, V_VAR, basic().text);
  return mkvar(s);
}

// The table of the from-list with a column of that name; ambiguity is
// reported and the first is used.
sym_entry* names_findtable(const char* name) {
  // The scan goes on after the first match just to detect a second one. With tables A and B that
  // both have the column, the clash is reported and A, listed first, is returned.
  sym_entry* found = nullptr;
  for (sym_entry* t : names().from_tables) {
    if (!record_field(t->base.type, name)) continue;
    if (found) {
      comp_error("ambiguous reference to `%s' (appears in `%s' and `%s')", name, found->base.name, t->base.name);
      return found;
    }
    found = t;
  }
  return found;
}

// A plain variable is refused in a `where' clause. Program parameters pass, and so do constants,
// but only those that carry an initialiser.
void names_check_where_ref(tree_node* node, const char* name) {
  if (!section_flag_on(section_flag::where)) return;
  if (node->op == O_DOT) return;  // a column of a selected table
  const sym_entry* s = node->left.symbol;
  if (s->kind == V_PROGPAR || (s->kind == V_CONST && s->init)) return;
  comp_error("`where' clause must refer only to columns selected or to constants (%s)", name);
}

tree_node* names_global(const char* name) {
  sym_entry* s = sym_lookup(name);
  // A table counts as a value only inside a `where' clause; elsewhere its bare name is reported as
  // undeclared.
  if (s && (s->kind != V_TABLE || section_flag_on(section_flag::where))) return mkvar(s);
  comp_error("`%s' not previously declared", name);
  return names_fallback(name);
}

// Works down a chain of selections: for a.b.c without stored types it finds the type of a, then of
// b in it, then of c. A node that is neither a variable nor a selection gives null, while an
// unknown field is reported and gives the string type.
type_node* names_lvalue_type(tree_node* lvalue) {
  if (!lvalue) return nullptr;
  if (lvalue->op == O_VAR) return lvalue->left.symbol->base.type;
  if (lvalue->op == O_DOT) {
    if (lvalue->type) return lvalue->type;
    symbol* f = record_field(names_lvalue_type(lvalue->left.node), lvalue->right.node->left.text);
    if (!f) {
      comp_error("`%s' is not a field of this record", lvalue->right.node->left.text);
      return basic().text;
    }
    return f->type;
  }
  return nullptr;
}

// The name a key or order item selects: its last component.
const char* names_key_name(const tree_node* key) {
  if (!key) return nullptr;
  if (key->op == O_DOT) return key->right.node->left.text;
  if (key->op == O_VAR) return key->left.symbol->base.name;
  return nullptr;
}

// The 1-based place of the key among the order items, 0 when not there.
int names_order_position(const output_decl& decl, const tree_node* key) {
  const char* name = names_key_name(key);
  if (!name) return 0;
  int place = 1;
  // Items are compared by last component only, so with the order `region, city' a key written as
  // x.city has place 2. The place is counted from 1 because 0 means "not an order item".
  for (tree_node* item = decl.order; item; item = item->right.node, ++place) {
    if (names_key_name(item->left.node->left.node) == name) return place;
  }
  return 0;
}

// The order of these tests decides which meaning wins: the order clause's record, then the
// from-list, then the output's record during events, then `with' records, and global names last.
// The first two end the search even when the name is not found, while the later ones fall through.
tree_node* names_resolve(const char* name, bool global) {
  names_context& c = names();
  if (global) return names_global(name);
  if (section_flag_on(section_flag::order) && c.order_record) {
    if (symbol* f = record_field(c.order_record->base.type, name)) return names_dot(mkvar(c.order_record), f);
    comp_error("ordering field `%s' has not been selected", name);
    return names_fallback(name);
  }
  if (c.from_list_set) {
    sym_entry* s = sym_lookup(name);
    tree_node* node = nullptr;
    // A variable, constant or parameter of this name hides a column of the same name; the column
    // can then still be reached as table.column.
    if (s && s->kind != V_FIELD && s->kind != V_TABLE) {
      node = mkvar(s);
    } else if (sym_entry* t = names_findtable(name)) {
      node = names_dot(mkvar(t), record_field(t->base.type, name));
    } else {
      comp_error("`%s' not in any table selected", name);
      return names_fallback(name);
    }
    names_check_where_ref(node, name);
    return node;
  }
  if (section_flag_on(section_flag::events) && c.current_output) {
    if (symbol* f = record_field(c.current_output->base.type, name)) return names_dot(mkvar(c.current_output), f);
  }
  // Runs backwards so that the innermost `with' record having the field hides the outer ones.
  for (auto scope = c.with_scopes.rbegin(); scope != c.with_scopes.rend(); ++scope) {
    if (symbol* f = record_field(names_lvalue_type(*scope), name)) {
      // The record's top node is copied for each use, so that every field selection gets a node of
      // its own and the one on the stack stays as it was pushed. The copy is shallow: its children
      // are still shared.
      tree_node* copy = mknode(0, nullptr, nullptr);
      *copy = **scope;
      return names_dot(copy, f);
    }
  }
  return names_global(name);
}

// The variable a name, a component selection or a column stands for.
sym_entry* names_base_symbol(tree_node* node) {
  while (node && node->op == O_DOT) node = node->left.node;
  // Null for anything that does not end in a variable, which lets findvar and mkassign pass over
  // such nodes without marking a symbol.
  return node && node->op == O_VAR ? node->left.symbol : nullptr;
}

}  // namespace

void set_section_flag(section_flag flag, bool on) { names().flags[static_cast<int>(flag)] = on; }
bool section_flag_on(section_flag flag) { return names().flags[static_cast<int>(flag)]; }

// Leaves the collected inputs and outputs, their declarations and program_seen alone, so the
// sections finished before a syntax error are kept.
void section_context_reset() {
  names_context& c = names();
  for (bool& f : c.flags) f = false;
  c.current_input = c.current_output = c.order_record = nullptr;
  c.from_tables.clear();
  c.from_list_set = false;
  c.with_scopes.clear();
  c.loops.clear();
  c.event_kind = -1;
}

bool program_seen() { return names().program_seen; }
void note_program_seen() { names().program_seen = true; }

// The mark goes on the base variable: reading a.b marks a as used, not the field b.
tree_node* findvar(const char* name, bool global, bool read) {
  tree_node* node = names_resolve(name, global);
  if (sym_entry* s = read ? names_base_symbol(node) : nullptr) s->used = true;
  return node;
}

// Assigning to one field marks the whole record variable as set.
tree_node* mkassign(tree_node* target, tree_node* value) {
  if (sym_entry* s = names_base_symbol(target)) s->set = true;
  return mknode(O_ASSIGN, target, value);
}

tree_node* selected_table(const char* name) {
  names_context& c = names();
  if (!c.from_list_set) return nullptr;
  for (sym_entry* t : c.from_tables) {
    // The address is tried first because equal interned names share one; strcmp covers text that
    // is not interned.
    if (t->base.name == name || std::strcmp(t->base.name, name) == 0) return mkvar(t);
  }
  return nullptr;
}

void with_push(tree_node* record) { names().with_scopes.push_back(record); }

// An empty stack here means that pushes and pops do not match, which no report text can be blamed
// for, so the compilation is abandoned.
void with_pop() {
  auto& scopes = names().with_scopes;
  if (scopes.empty()) comp_abandon("popscope");
  scopes.pop_back();
}

// Labels are compared by address, here and in loop_depth, so the caller must pass interned text. A
// duplicate is still pushed, which keeps the later loop_pop in step.
void loop_push(const char* label) {
  auto& loops = names().loops;
  if (label) {
    for (const char* l : loops) {
      if (l == label) comp_error("duplicate loop label name `%s'", label);
    }
  }
  loops.push_back(label);
}

void loop_pop() {
  auto& loops = names().loops;
  if (!loops.empty()) loops.pop_back();
}

scope_depths scopes_now() { return {names().with_scopes.size(), names().loops.size()}; }

// Only ever cuts the stacks back. A stack that is already shorter than the saved depth is left
// alone, since growing it would add null entries.
void scopes_restore(const scope_depths& depths) {
  names_context& c = names();
  if (c.with_scopes.size() > depths.withs) c.with_scopes.resize(depths.withs);
  if (c.loops.size() > depths.loops) c.loops.resize(depths.loops);
}

int loop_depth(const char* label, const char* word) {
  const auto& loops = names().loops;
  if (loops.empty()) {
    comp_error("`%s' cannot be used outside a loop", word);
    return 0;
  }
  if (!label) return 0;
  int levels = 0;
  // Counts outwards from the innermost loop. With `outer' pushed first and an unlabelled loop
  // inside it, the label `outer' gives 1 and the innermost loop's own label would give 0. An
  // unknown label is reported and also gives 0.
  for (auto l = loops.rbegin(); l != loops.rend(); ++l, ++levels) {
    if (*l == label) return levels;
  }
  comp_error("not within loop `%s'", label);
  return 0;
}

// A mismatch between record and plain type is only reported; the type found is returned all the
// same, and the string type stands in when there is none. The result is therefore never null for a
// node whose symbol has a type.
type_node* type_of_lvalue(tree_node* lvalue, bool record_wanted) {
  type_node* t = names_lvalue_type(lvalue);
  if (!t) return basic().text;
  const bool is_record = t->code == T_REC;
  if (is_record && !record_wanted) comp_error("need `like record' if record type desired");
  if (!is_record && record_wanted) comp_error("%srecord type required", "");
  return t;
}

type_node* record_of_columns(tree_node* columns) {
  type_node* record = new_record_type(list_length(columns));
  int i = 0;
  for (tree_node* c = columns; c; c = c->right.node) {
    tree_node* column = c->left.node;
    // Built in memory from qel_alloc by placement new, so the field is not to be freed with
    // delete.
    auto* field = new (qel_alloc(sizeof(symbol), "record field")) symbol{};
    if (column->op == O_DOT) {
      // A record's field has no column of its own to be named after.
      comp_error("cannot use record field in `record like group'");
      field->name = "$fake";
      field->type = basic().integer;
    } else {
      field->name = column->left.symbol->base.name;
      field->type = type_of_lvalue(column, false);
    }
    record->fields[i++] = field;
  }
  return record;
}

// Changes the constant's own node and returns it, so the caller must not need the old value. Text
// is negated as text to keep its digits exactly: "12.50" becomes "-12.50".
tree_node* negate_constant(tree_node* constant) {
  if (constant->op == O_INT) {
    constant->left.number = -constant->left.number;
    return constant;
  }
  if (constant->op == O_FLOAT || constant->op == O_STR) {
    const char* text = constant->left.text;
    char* end = nullptr;
    std::strtod(text, &end);
    // The whole text must be a number: "12x" stops strtod early and an empty text has nothing to
    // read, so both go on to the error below.
    if (*text && end && *end == '\0') {
      const std::string negated = std::string("-") + text;
      // The minus sign counts towards the limit, so 98 characters still fit and 99 do not. A
      // constant that is too long is left without its sign.
      if (negated.size() >= 100) comp_error("constant too long");
      else constant->left.text = qel_strsave(negated.c_str());
      return constant;
    }
  }
  comp_error("only integer, float or money constants can be negated");
  return constant;
}

// Only reports; the name comes back unchanged in each case. /dev/null is let through first because
// the test for slashes would refuse it.
const char* check_file_name(const char* name) {
  if (std::strcmp(name, "/dev/null") == 0) return name;
  for (const char* p = name; *p; ++p) {
    // The cast is needed because isprint is undefined for negative values, which a plain char
    // above 127 can have.
    if (!std::isprint(static_cast<unsigned char>(*p)) || *p == ' ') {
      comp_error("bad filename `%s'", name);
      return name;
    }
  }
  if (std::strchr(name, '/')) comp_error("bad filename `%s' (pathnames not allowed)", name);
  // Either would name a directory, never a file.
  else if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) comp_error("bad filename `%s'", name);
  return name;
}

const char* check_no_dots(const char* name) {
  for (const char* p = name; *p; ++p) {
    if (*p == '.') comp_error("bad filename `%s' (no dots allowed in transfer filenames)", name);
  }
  return name;
}

// After the report the program flag is switched off, so further output statements in the same
// section are not reported again. check_read_write does the same in the other direction.
void check_output_stmt(tree_node*) {
  if (!section_flag_on(section_flag::program)) return;
  comp_error("output statements cannot appear in the program section");
  set_section_flag(section_flag::program, false);
}

void check_read_write() {
  if (section_flag_on(section_flag::program)) return;
  comp_error("`read' and `write' can only appear in the program section");
  set_section_flag(section_flag::program, true);
}

// Applies to events before the first row (0), page headers (1) and page trailers (6). Other events
// and the program section may compute the number of rows.
void check_row_count(tree_node* statement) {
  const int kind = names().event_kind;
  if (section_flag_on(section_flag::program) || (kind != 0 && kind != 1 && kind != 6)) return;
  if (!statement->left.node || statement->left.node->op != O_INT) {
    comp_error("number of rows must be given by an integer constant here");
  }
}

void check_trailer_counts(tree_node* statement) {
  if (section_flag_on(section_flag::program) || names().event_kind != 6) return;
  const bool header = statement->op == O_HEADER;
  const char* word = header ? "header" : "trailer";
  output_decl& d = names().building;
  int& count = header ? d.trailer_header_count : d.trailer_trailer_count;
  // Anything other than -1 means an earlier statement has already given its count. A count refused
  // below leaves -1 in place.
  if (count != -1) {
    comp_error("only one %s statement is allowed in a trailer event", word);
    return;
  }
  tree_node* rows = statement->left.node;
  if (!rows || rows->op != O_INT) {
    comp_error("the %s row count must be given by an integer constant in a trailer event", word);
    return;
  }
  count = static_cast<int>(rows->left.number);
}

// Keeps the largest row printed in the page trailer: constant rows 3, 1 and 2 leave trailer_rows
// at 3. A position without a row counts as row 1.
void check_print_row(tree_node* position) {
  if (section_flag_on(section_flag::program) || names().event_kind != 6) return;
  tree_node* row = position->left.node;
  if (row && row->op != O_INT) {
    comp_error("the print row must be given by an integer constant in a trailer event");
    return;
  }
  const int rows = row ? static_cast<int>(row->left.number) : 1;
  output_decl& d = names().building;
  if (rows > d.trailer_rows) d.trailer_rows = rows;
}

// The new input becomes the order record at once, so that its order clause can name its fields.
// The from-list is emptied so that tables of an earlier input are not searched.
sym_entry* begin_input(const char* name, type_node* given) {
  names_context& c = names();
  sym_entry* s = sym_declare(name, V_VAR, given ? given : basic().text);
  s->stream = 1;
  c.current_input = s;
  c.order_record = s;
  c.from_tables.clear();
  c.from_list_set = false;
  return s;
}

// The from-list must be cleared here: while from_list_set is on, names_resolve takes every name
// that is not global as belonging to a select.
void end_input() {
  names_context& c = names();
  if (c.current_input) c.inputs = list_append(c.inputs, mkvar(c.current_input));
  c.current_input = nullptr;
  c.order_record = nullptr;
  c.from_tables.clear();
  c.from_list_set = false;
}

tree_node* from_table(const char* name, const char* index) {
  names_context& c = names();
  sym_entry* known = sym_lookup(name);
  sym_entry* table = nullptr;
  // A name that is not a table is reported but still joins the from-list in its place, so that the
  // rest of the select can be parsed.
  if (known && known->kind != V_TABLE) {
    comp_error("`%s' is not a database table", name);
    table = known;
  } else if (!(table = table_describe(name))) {
    comp_error("unknown database table `%s'", name);
    table = sym_declare(name, V_TABLE, basic().text);
  }
  table->used = true;
  // A table named twice is entered once; otherwise names_findtable would report each of its
  // columns as ambiguous with itself.
  bool listed = false;
  for (sym_entry* t : c.from_tables) listed = listed || t == table;
  if (!listed) c.from_tables.push_back(table);
  c.from_list_set = true;
  tree_node* n = mkvar(table);
  n->right.node = index ? mkstr(O_STR, index) : nullptr;
  return n;
}

// Must run while the from-list is still set, because bare columns are looked up through it. For
// the fields city, orders.total, orders.day the result has two components: a record `orders'
// holding total and day, then city. Refused table.column fields are left out of the record, while
// an unknown bare column stays in as a string.
type_node* mkinputrec(tree_node* fields, tree_node* tables) {
  names_context& c = names();
  // table.column fields gather into one component per table, first.
  std::vector<sym_entry*> grouped;
  // The map is ordered by address, so the vector beside it keeps the tables in the order of their
  // first mention.
  std::map<sym_entry*, std::vector<symbol*>> grouped_columns;
  std::vector<symbol*> plain;
  for (tree_node* f = fields; f; f = f->right.node) {
    tree_node* field = f->left.node;
    if (field->op == O_STR) {
      const char* name = field->left.text;
      auto* component = new (qel_alloc(sizeof(symbol), "input field")) symbol{};
      component->name = name;
      sym_entry* t = names_findtable(name);
      if (t) {
        component->type = record_field(t->base.type, name)->type;
      } else {
        comp_error("selected field `%s' is not in any table listed", name);
        component->type = basic().text;
      }
      plain.push_back(component);
      continue;
    }
    if (field->op != O_DOT || field->left.node->op != O_STR) {
      comp_error("select requires column name or table.column");
      continue;
    }
    const char* table_name = field->left.node->left.text;
    const char* column = field->right.node->left.text;
    sym_entry* t = sym_lookup(table_name);
    if (!t || t->kind != V_TABLE) {
      comp_error("`%s' is not a table name", table_name);
      continue;
    }
    bool in_list = false;
    for (tree_node* l = tables; l; l = l->right.node) in_list = in_list || l->left.node->left.symbol == t;
    if (!in_list) {
      comp_error("`%s' does not appear in `from' clause", table_name);
      continue;
    }
    symbol* col = record_field(t->base.type, column);
    if (!col) {
      comp_error("selected field `%s' is not in any table listed", column);
      continue;
    }
    if (!grouped_columns.count(t)) grouped.push_back(t);
    grouped_columns[t].push_back(col);
  }
  type_node* record = new_record_type(static_cast<int>(grouped.size() + plain.size()));
  int i = 0;
  for (sym_entry* t : grouped) {
    const auto& cols = grouped_columns[t];
    type_node* sub = new_record_type(static_cast<int>(cols.size()));
    // The column symbols of the table are shared with the new record, not copied.
    for (std::size_t k = 0; k < cols.size(); ++k) sub->fields[k] = cols[k];
    auto* component = new (qel_alloc(sizeof(symbol), "input field")) symbol{};
    component->name = t->base.name;
    component->type = sub;
    record->fields[i++] = component;
  }
  for (symbol* p : plain) record->fields[i++] = p;
  (void)c;
  return record;
}

type_node* transfer_input_type(const char* name) {
  sym_entry* known = sym_lookup(name);
  if (known && known->kind != V_TABLE) {
    comp_error("`%s' is not a transfer file", name);
    return basic().text;
  }
  sym_entry* table = table_describe(name);
  if (!table) {
    comp_error("unknown transfer file `%s'", name);
    sym_declare(name, V_TABLE, basic().text);
    return basic().text;
  }
  table->used = true;
  return table->base.type;
}

// Hands the list over and forgets it, so a second call returns null.
tree_node* compiled_inputs() {
  tree_node* list = names().inputs;
  names().inputs = nullptr;
  return list;
}

tree_node* field_parameter(tree_node* newvar, tree_node* record) {
  const char* name = newvar->left.text;
  if (!section_flag_on(section_flag::parameters)) {
    comp_error("`field of' allowed only in `parameter' section");
  }
  type_node* t = names_lvalue_type(record);
  if (!t || t->code != T_REC) comp_error("`field of' requires record variable");
  pushpos(newvar->at);
  // Without a valid record the parameter is still declared, with a null owner, so that later uses
  // of its name find a symbol.
  sym_entry* s = sym_declare_field(name, t && t->code == T_REC ? t : nullptr);
  pospop();
  // The parameter stands for a field and holds no value of its own, hence the empty type; its
  // prompt is kept through add_param_init.
  s->base.type = basic().nothing;
  s->init = newvar->right.node;
  add_param_init(s, newvar->right.node);
  return mknode(O_DOT, record, mkvar(s));
}

// The reference is to the context's single declaration, so the next call wipes it. add_output has
// to copy it before then.
output_decl& output_decl_begin() {
  names().building = output_decl{};
  return names().building;
}

sym_entry* begin_output(const char* name, type_node* type) {
  sym_entry* s = sym_declare(name, V_VAR, type);
  s->stream = 2;
  names().current_output = s;
  return s;
}

void set_current_output_record(sym_entry* output) { names().order_record = output; }

void set_event_kind(int kind) { names().event_kind = kind; }

void add_event(output_decl& decl, int kind, tree_node* key, const char* form, const char* subform,
               tree_node* statements) {
  // Place 0 covers both events that are not group events and group events whose key is not in the
  // order clause; either kind is appended at the end.
  const int a = (kind == 2 || kind == 4) ? names_order_position(decl, key) : 0;
  event_decl** stop = &decl.events;
  int b = 0;
  if (a != 0) {
    for (; *stop; stop = &(*stop)->next) {
      if ((*stop)->kind != kind) continue;
      b = names_order_position(decl, (*stop)->key);
      // Finds the first event of this kind that must not stand before the new one. For a new key
      // at place 2, a before-group event stops at place 2 or higher and an after-group event at
      // place 2 or lower. Events of other kinds are stepped over.
      if (b != 0 && (kind == 2 ? b >= a : b <= a)) break;
    }
  } else {
    while (*stop) stop = &(*stop)->next;
  }
  // The test of *stop comes first because b keeps its last value when the loop runs off the end.
  if (*stop && a != 0 && b == a) {
    // The order clause's own event of the key, still without statements,
    // takes these in its place.
    if (!(*stop)->statements) {
      (*stop)->statements = statements;
      // A form or subform not given here leaves the one already on the event.
      if (form) (*stop)->form = form;
      if (subform) (*stop)->subform = subform;
      return;
    }
    // Another event of the same key: an after-group event goes before the
    // ones declared earlier, a before-group event after them, so before-group
    // events run in declaration order and after-group events in reverse.
    if (kind == 2) {
      event_decl** after = &(*stop)->next;
      // Steps past the events of the same key and stops at the first before-group event of another
      // key; events of other kinds in between do not end the run.
      for (event_decl** p = after; *p; p = &(*p)->next) {
        if ((*p)->kind != kind) continue;
        if (names_order_position(decl, (*p)->key) != a) break;
        after = &(*p)->next;
      }
      stop = after;
    }
  }
  auto* e = static_cast<event_decl*>(qel_alloc(sizeof(event_decl), "event"));
  *e = event_decl{};
  e->kind = kind;
  e->key = key;
  e->form = form;
  e->subform = subform;
  e->statements = statements;
  e->next = *stop;
  *stop = e;
}

// With the order items A and B the list becomes before A, after B, after A, before B. Taken by
// kind, groups open from the outside in and close from the inside out.
void add_group_events(output_decl& decl) {
  for (tree_node* item = decl.order; item; item = item->right.node) {
    add_event(decl, 2, item->left.node->left.node, nullptr, nullptr, nullptr);
    add_event(decl, 4, item->left.node->left.node, nullptr, nullptr, nullptr);
  }
}

void add_output(sym_entry* output, const output_decl& decl) {
  names_context& c = names();
  // A shallow copy: the events, order items and texts are shared with the declaration passed in,
  // which may be the one that the next output_decl_begin resets.
  auto* kept = static_cast<output_decl*>(qel_alloc(sizeof(output_decl), "output"));
  *kept = decl;
  c.declarations[output] = kept;
  c.outputs = list_append(c.outputs, mkvar(output));
}

void end_output() {
  names_context& c = names();
  c.current_output = nullptr;
  c.order_record = nullptr;
}

tree_node* compiled_outputs() {
  tree_node* list = names().outputs;
  names().outputs = nullptr;
  return list;
}

// Null for a symbol that was never passed to add_output.
const output_decl* output_declaration_of(const sym_entry* output) {
  auto found = names().declarations.find(output);
  return found == names().declarations.end() ? nullptr : found->second;
}

const output_decl* output_declaration(const tree_node* output) {
  return output_declaration_of(output->left.symbol);
}

// Drops the lists and the map only; what came from qel_alloc is not freed here.
void names_reset() { names() = names_context{}; }

}  // namespace qel
