// The sections of a report: parameters, inputs, the program and outputs.
#include "src/qel/compile/declarations.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/parser_internal.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"

namespace qel {
namespace parsing {

// parameter [form name] param {, param}
void parse_parameter_section() {
  const char* form = nullptr;
  if (accept(K_FORM)) {
    if (peek() != TK_IDENT && peek() != TK_STRING) syntax_error();
    form = take().text;
  }
  set_section_flag(section_flag::parameters, true);
  tree_node* params = nullptr;
  // The continue statements in the body jump to the comma test at the foot, so a comma after
  // either kind of parameter starts the next round.
  do {
    const source_position at = next_token_position();
    const char* name = expect_ident();
    if (peek() == TK_ASSIGN || peek() == K_FIELD) {
      // Either a field parameter or the first name of a declaration.
      tree_node* newvar = parse_newvar(name, at);
      // An assignment after the name does not yet tell the two cases apart, so parse_newvar runs
      // first and the token after it decides.
      if (accept(K_FIELD)) {
        expect(K_OF);
        params = list_append(params, field_parameter(newvar, parse_lvalue()));
        continue;
      }
      tree_node* names = list_append(nullptr, newvar);
      while (peek() == TK_IDENT) {
        const source_position next_at = next_token_position();
        names = list_append(names, parse_newvar(take().text, next_at));
      }
      tree_node* decl = list_append(nullptr, parse_decl_after_names(names));
      // Declared before the comma is tested, so the parameters that follow are parsed with these
      // names already known.
      dclvars(decl, V_PROGPAR, true);
      params = list_append(params, decl);
      continue;
    }
    tree_node* names = list_append(nullptr, parse_newvar(name, at));
    // Names that share a declaration stand side by side without commas. In "a b T, c T", with T a
    // type, a and b go into one declaration and the comma begins another for c.
    while (peek() == TK_IDENT) {
      const source_position next_at = next_token_position();
      names = list_append(names, parse_newvar(take().text, next_at));
    }
    tree_node* decl = list_append(nullptr, parse_decl_after_names(names));
    dclvars(decl, V_PROGPAR, true);
    params = list_append(params, decl);
  } while (accept(','));
  set_section_flag(section_flag::parameters, false);
  buildform(form, params);
}

const char* parse_filename_token() {
  if (peek() != TK_STRING && peek() != TK_IDENT) syntax_error();
  return take().text;
}

// table [index name]: into the flat list of tables and the from list.
void parse_table(tree_node*& tables, tree_node*& from) {
  const char* name = expect_ident();
  const char* index = accept(K_INDEX) ? expect_ident() : nullptr;
  // One node goes into both lists: the flat one is for mkinputrec, the other keeps the grouping of
  // the from clause.
  tree_node* table = from_table(name, index);
  tables = list_append(tables, table);
  from = list_append(from, table);
}

// tables: table { , table | outer table | outer ( tables ) }; an outer
// group is an item of the from list that is itself a list.
void parse_tables(tree_node*& tables, tree_node*& from) {
  // The first item must be a plain table, since the word outer is looked for only after a comma. A
  // nested call shares tables but fills a fresh group: "a, outer (b, c), d" gives tables a b c d
  // and from a (b c) d.
  parse_table(tables, from);
  while (accept(',')) {
    if (!accept(K_OUTER)) {
      parse_table(tables, from);
      continue;
    }
    tree_node* group = nullptr;
    if (accept('(')) {
      parse_tables(tables, group);
      expect(')');
    } else {
      parse_table(tables, group);
    }
    from = list_append(from, group);
  }
}

tree_node* parse_order(bool for_output) {
  if (!accept(K_BY) && !accept(K_IS) && !accept(K_SORT)) {
    comp_error("`by' or `is' required");
  }
  set_section_flag(section_flag::order, true);
  tree_node* items = nullptr;
  do {
    tree_node* item = parse_lvalue();
    // Ascending is the default, so accepting the word for it below only takes the token and its
    // result does not matter.
    int op = O_ORDERUP;
    if (accept(K_DECREASING)) op = O_ORDERDOWN;
    else accept(K_INCREASING);
    items = list_append(items, mknode(op, item, nullptr));
  } while (accept(','));
  set_section_flag(section_flag::order, false);
  (void)for_output;
  return items;
}

void parse_input_section() {
  // The kinds of input differ in where the type comes from: a select builds it from fields and
  // tables, a transfer file from its table, and an interface file needs it written after the name.
  const char* name = expect_ident();
  type_node* given = at_type() ? parse_type() : nullptr;
  sym_entry* input = begin_input(name, given);
  if (accept(K_SELECT)) {
    if (given) comp_error("cannot give type specifier for select/transfer");
    tree_node* fields = nullptr;
    do {
      // Fields are kept as strings because their tables are read only after the word from. Dots
      // nest to the left: a.b.c becomes O_DOT(O_DOT(a, b), c).
      tree_node* field = mkstr(O_STR, expect_ident());
      while (accept('.')) field = mknode(O_DOT, field, mkstr(O_STR, expect_ident()));
      fields = list_append(fields, field);
    } while (accept(','));
    expect(K_FROM);
    tree_node* tables = nullptr;
    tree_node* from = nullptr;
    parse_tables(tables, from);
    // Set as soon as the tables are known, so the where and order expressions are read with the
    // record type already in place.
    input->base.type = mkinputrec(fields, tables);
    tree_node* where = nullptr;
    if (accept(K_WHERE)) {
      set_section_flag(section_flag::where, true);
      try {
        where = parse_full_expr();
      } catch (const parser_syntax_error&) {
        // A faulty where clause is dropped; the order clause after it is read.
        while (peek() != K_ORDER && peek() != K_END && peek() != TK_EOF) discard();
      }
      // Also reached after a faulty clause, because the exception stops in the catch above; where
      // is then still null.
      set_section_flag(section_flag::where, false);
    }
    tree_node* order = accept(K_ORDER) ? parse_order(false) : nullptr;
    // A select keeps (where, (order, from list)).
    input->init = mknode(O_LIST, where, mknode(O_LIST, order, from));
  } else if (accept(K_INTERFACE)) {
    expect(K_FILE);
    if (!given) comp_error("type specifier required for interface file");
    input->init = mkstr(O_STR, check_file_name(parse_filename_token()));
  } else {
    expect(K_TRANSFER);
    expect(K_FILE);
    if (given) comp_error("cannot give type specifier for select/transfer");
    const char* table = check_file_name(parse_filename_token());
    input->base.type = transfer_input_type(table);
    input->init = mkstr(O_STR, table);
  }
  end_input();
  expect(K_END);
  expect(K_INPUT);
}

void parse_program_section() {
  set_section_flag(section_flag::program, true);
  tree_node* stmts = parse_stmts();
  expect(K_END);
  expect(K_PROGRAM);
  set_section_flag(section_flag::program, false);
  parser_state& p = parser();
  // A second section is parsed in full and then reported, and its statements are not kept. The
  // null test alone would miss a first section that left no statements, which is why
  // program_seen() is asked too.
  if (p.result.program || program_seen()) comp_error("can have at most one program section");
  else p.result.program = stmts;
  note_program_seen();
}

// The event heads of a print output; -1 when none follows.
int parse_event_kind(tree_node*& key) {
  // The kinds are 0 before the first row, 1 page header, 2 before a group, 3 on every row, 4 after
  // a group, 5 after the last row and 6 page trailer. Only 2 and 4 set key. Once the first word of
  // a head is taken the rest is demanded, so -1 means no token was consumed.
  key = nullptr;
  if (accept(K_BEFORE)) {
    if (accept(K_FIRST)) { expect(K_ROW); return 0; }
    expect(K_GROUP); expect(K_OF);
    key = parse_lvalue();
    return 2;
  }
  if (accept(K_AFTER)) {
    if (accept(K_LAST)) { expect(K_ROW); return 5; }
    expect(K_GROUP); expect(K_OF);
    key = parse_lvalue();
    return 4;
  }
  if (accept(K_ON)) { expect(K_EVERY); expect(K_ROW); return 3; }
  if (accept(K_PAGE)) {
    if (accept(K_HEADER)) return 1;
    expect(K_TRAILER);
    return 6;
  }
  return -1;
}

void parse_print_output(sym_entry* output) {
  output_decl& decl = output_decl_begin();
  if (accept(K_FILE)) {
    decl.destination_kind = 0;
    decl.destination = parse_filename();
  } else {
    expect(K_PRINTER);
    decl.destination_kind = 1;
    if (peek() == TK_STRING) decl.paper = take().text;
    if (accept(K_TITLE)) {
      if (peek() != TK_STRING) syntax_error();
      decl.title = take().text;
    }
  }
  for (;;) {
    // At most one word is accepted in a round, and the loop ends when none of the four follows.
    // Margins may come in any order, and a repeated one overwrites the earlier value.
    int* margin = accept(K_TOP) ? &decl.top : accept(K_BOTTOM) ? &decl.bottom
                : accept(K_LEFT) ? &decl.left : accept(K_RIGHT) ? &decl.right : nullptr;
    if (!margin) break;
    expect(K_MARGIN);
    *margin = const_int(at_const() ? parse_const() : nullptr, 0);
  }
  if (accept(K_ORDER)) {
    // Noted before parse_order takes the word; "order by" leaves both flags false.
    decl.order_is = peek() == K_IS;
    decl.order_sort = peek() == K_SORT;
    set_current_output_record(output);
    decl.order = parse_order(true);
    add_group_events(decl);
  }
  set_section_flag(section_flag::events, true);
  for (;;) {
    tree_node* key = nullptr;
    const int kind = parse_event_kind(key);
    if (kind < 0) break;
    const char* form = nullptr;
    const char* subform = nullptr;
    if (accept(K_FORM)) {
      if (peek() != TK_STRING) syntax_error();
      form = take().text;
      expect(K_SUBFORM);
      if (peek() != TK_STRING) syntax_error();
      subform = take().text;
    }
    // Must come before parse_stmts on the next line, so that the statements are parsed with their
    // event kind set. The -1 after the loop takes it back.
    set_event_kind(kind);
    add_event(decl, kind, key, form, subform, parse_stmts());
  }
  set_section_flag(section_flag::events, false);
  set_event_kind(-1);
  add_output(output, decl);
}

void parse_output_section() {
  const char* name = expect_ident();
  type_node* type = parse_type();
  if (!type) syntax_error();
  sym_entry* output = begin_output(name, type);
  if (accept(K_TRANSFER)) {
    expect(K_FILE);
    output_decl& decl = output_decl_begin();
    decl.kind = 1;
    decl.destination = check_no_dots(parse_filename());
    add_output(output, decl);
  } else {
    expect(K_TO);
    parse_print_output(output);
  }
  end_output();
  expect(K_END);
  expect(K_OUTPUT);
}

}  // namespace parsing
}  // namespace qel
