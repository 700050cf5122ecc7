// A recursive-descent parser of the report language. A syntax error
// ("Syntax error") inside a statement list skips to the next statement or
// the list's end; elsewhere the parser skips to the end of the section it
// is in, or to the next section keyword, and goes on. Errors within three
// tokens of the last one are not reported again.
#include "src/qel/compile/parser.h"
#include "src/qel/compile/parser_internal.h"

#include <cstdlib>
#include <vector>

#include "src/qel/compile/declarations.h"
#include "src/qel/compile/lexer.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"

namespace qel {
namespace parsing {

parser_state& parser() {
  thread_local parser_state p;
  return p;
}

int peek() {
  parser_state& p = parser();
  if (!p.have_token) {
    const int t = qel_lex(p.value);
    p.token = t == -1 ? TK_EOF : t;
    p.have_token = true;
  }
  return p.token;
}

source_position next_token_position() {
  peek();
  return parser().value.at;
}

// A token passed over after a syntax error: it does not count towards
// reporting the next error.
void discard() {
  peek();
  parser().have_token = false;
}

token_value take() {
  discard();
  parser_state& p = parser();
  state().token_position = p.value.at;
  if (p.quiet > 0) --p.quiet;
  ++p.taken;
  return p.value;
}

[[noreturn]] void syntax_error() {
  parser_state& p = parser();
  // The error lies at the token that cannot follow.
  if (p.have_token) state().token_position = p.value.at;
  if (p.quiet == 0) comp_error("Syntax error");
  p.quiet = 3;
  throw parser_syntax_error{};
}

bool accept(int token) {
  if (peek() != token) return false;
  take();
  return true;
}

void expect(int token) {
  if (!accept(token)) syntax_error();
}

const char* expect_ident() {
  if (peek() != TK_IDENT) syntax_error();
  return take().text;
}

// A call made at its name, which its node and errors (an unknown function,
// its arguments' count) name, rather than at its closing parenthesis.
tree_node* call_at(const source_position& name_at, const char* name, tree_node* args, int kind) {
  pushpos(name_at);
  tree_node* call = mkcall(name, args, kind);
  pospop();
  return call;
}

// The node of a binary operator just taken: at the operator, not at the
// end of its right side, which the parser reads first.
template <typename RightSide>
tree_node* operator_node(int op, tree_node* left, RightSide right_side) {
  const source_position at = state().token_position;
  tree_node* right = right_side();
  tree_node* node = mknode(op, left, right);
  node->at = at;
  return node;
}

// Nesting is bounded as a parser stack is: its size grows by the step (a
// negative step doubles it); a step of 0 stops at the first size.
struct parser_nesting {
  parser_nesting() {
    parser_state& p = parser();
    if (++p.depth > p.stack_size) {
      if (p.stack_step == 0) {
        comp_error("Parser stack overflow");
        throw parser_give_up{};
      }
      const int grown = p.stack_step < 0 ? p.stack_size * 2 : p.stack_size + p.stack_step;
      if (grown < p.stack_size) {
        comp_error("Not enough space for parser stacks");
        throw parser_give_up{};
      }
      p.stack_size = grown;
    }
  }
  ~parser_nesting() { --parser().depth; }
  parser_nesting(const parser_nesting&) = delete;
  parser_nesting& operator=(const parser_nesting&) = delete;
};


// lvalue: IDENT | : : IDENT | lvalue . IDENT; the target of an assignment
// is not a read of its variable.
tree_node* parse_lvalue(bool target) {
  tree_node* node;
  if (accept(':')) {
    expect(':');
    node = findvar(expect_ident(), true, !target);
  } else {
    const char* name = expect_ident();
    node = peek() == '.' ? selected_table(name) : nullptr;
    if (!node) node = findvar(name, false, !target);
  }
  while (accept('.')) node = mknode(O_DOT, node, mkstr(O_STR, expect_ident()));
  if (node->op == O_DOT) undot(node);
  return node;
}

tree_node* parse_const() {
  switch (peek()) {
    case K_NULL: take(); return mkleaf(O_NULL);
    case K_NOW: take(); return mkleaf(O_NOW);
    case K_TODAY: take(); return mkleaf(O_TODAY);
    case TK_STRING: return mkstr(O_STR, take().text);
    case TK_FLOATNUM: return mkstr(O_FLOAT, take().text);
    case TK_INT: return mkint(take().number);
    default: syntax_error();
  }
}

bool at_const() {
  const int t = peek();
  return t == K_NULL || t == K_NOW || t == K_TODAY || t == TK_STRING || t == TK_FLOATNUM || t == TK_INT;
}

// exprs inside a call's parentheses: the comma separates arguments.
tree_node* parse_call_arguments() {
  tree_node* list = nullptr;
  if (peek() == ')') return list;
  do list = list_append(list, parse_expr());
  while (accept(','));
  return list;
}

tree_node* parse_primary() {
  parser_nesting nest;
  if (at_const()) return parse_const();
  if (accept('(')) {
    tree_node* e = parse_full_expr();
    expect(')');
    return e;
  }
  if (accept(K_READ)) {
    check_read_write();
    // Its run-time error names the line of `read', not of the next token.
    const source_position at = state().token_position;
    tree_node* read = mknode(O_READ, parse_lvalue(), nullptr);
    read->at = at;
    return read;
  }
  if (accept(K_OLD)) return mknode(O_OLD, parse_lvalue(), nullptr);
  if (peek() == TK_IDENT) {
    const char* name = take().text;
    const source_position name_at = state().token_position;
    if (accept('(')) {
      tree_node* args = parse_call_arguments();
      expect(')');
      return call_at(name_at, name, args, CALL_FUNCTION);
    }
    tree_node* node = peek() == '.' ? selected_table(name) : nullptr;
    if (!node) node = findvar(name, false);
    while (accept('.')) node = mknode(O_DOT, node, mkstr(O_STR, expect_ident()));
    if (node->op == O_DOT) undot(node);
    return node;
  }
  if (peek() == ':') return parse_lvalue();
  syntax_error();
}

tree_node* parse_slice() {
  tree_node* e = parse_primary();
  while (accept('[')) {
    tree_node* from = parse_expr();
    expect(':');
    tree_node* to = parse_expr();
    expect(']');
    e = mknode(O_SLICE, e, mknode(O_PASTE, from, to));
  }
  return e;
}

tree_node* parse_unary() {
  parser_nesting nest;
  if (accept('-')) return mknode(O_NEG, parse_unary(), nullptr);
  if (accept(K_NOT)) return mknode(O_NOT, parse_unary(), nullptr);
  return parse_slice();
}

tree_node* parse_product() {
  tree_node* e = parse_unary();
  for (;;) {
    const int op = peek() == '*' ? O_MUL : peek() == '/' ? O_DIV : peek() == '%' ? O_REM : -1;
    if (op < 0) return e;
    take();
    e = operator_node(op, e, [] { return parse_unary(); });
  }
}

tree_node* parse_sum() {
  tree_node* e = parse_product();
  for (;;) {
    const int op = peek() == '+' ? O_ADD : peek() == '-' ? O_SUB : -1;
    if (op < 0) return e;
    take();
    e = operator_node(op, e, [] { return parse_product(); });
  }
}

tree_node* parse_clipped() {
  tree_node* e = parse_sum();
  for (;;) {
    if (accept(K_CLIPPED)) e = mknode(O_CLIP, e, nullptr);
    else if (accept(K_SPACE)) e = mknode(O_SPACE, e, nullptr);
    else return e;
  }
}

// The comma concatenates, except where it separates call arguments.
tree_node* parse_cat(bool comma_concatenates) {
  tree_node* e = parse_clipped();
  while (comma_concatenates && accept(',')) e = operator_node(O_CAT, e, [] { return parse_clipped(); });
  return e;
}

tree_node* parse_using(bool comma_concatenates) {
  tree_node* e = parse_cat(comma_concatenates);
  while (accept(K_USING)) e = operator_node(O_USING, e, [&] { return parse_cat(comma_concatenates); });
  return e;
}

tree_node* parse_isnull(bool comma_concatenates) {
  tree_node* e = parse_using(comma_concatenates);
  while (peek() == K_IS) {
    take();
    const bool negated = accept(K_NOT);
    expect(K_NULL);
    e = mknode(O_ISNULL, e, nullptr);
    if (negated) e = mknode(O_NOT, e, nullptr);
  }
  return e;
}

int comparison_op(int token) {
  switch (token) {
    case '<': return O_LT;
    case TK_LE: return O_LE;
    case '=': return O_EQ;
    case TK_NE: return O_NE;
    case TK_GE: return O_GE;
    case '>': return O_GT;
    default: return -1;
  }
}

// Comparisons do not chain: a < b < c is a syntax error.
tree_node* parse_comparison(bool comma_concatenates) {
  tree_node* e = parse_isnull(comma_concatenates);
  int op = comparison_op(peek());
  if (op < 0) return e;
  take();
  e = operator_node(op, e, [&] { return parse_isnull(comma_concatenates); });
  if (comparison_op(peek()) >= 0) syntax_error();
  return e;
}

tree_node* parse_and(bool comma_concatenates) {
  tree_node* e = parse_comparison(comma_concatenates);
  while (accept(K_AND)) e = operator_node(O_AND, e, [&] { return parse_comparison(comma_concatenates); });
  return e;
}

tree_node* parse_or(bool comma_concatenates) {
  tree_node* e = parse_and(comma_concatenates);
  while (accept(K_OR)) e = operator_node(O_OR, e, [&] { return parse_and(comma_concatenates); });
  return e;
}

tree_node* parse_expr_with(bool comma_concatenates) {
  parser_nesting nest;
  tree_node* e = parse_or(comma_concatenates);
  if (peek() == TK_ASSIGN) {
    if (e->op != O_VAR && e->op != O_DOT) syntax_error();
    take();
    e = mkassign(e, parse_expr_with(comma_concatenates));
  }
  return e;
}

// Call arguments and index bounds: the comma is not concatenation there.
tree_node* parse_expr() { return parse_expr_with(false); }
tree_node* parse_full_expr() { return parse_expr_with(true); }

// print positions: field name | [row ...] [column ...]
tree_node* parse_position_part(int keyword) {
  if (!accept(keyword)) return nullptr;
  if (accept('(')) {
    tree_node* e = parse_full_expr();
    expect(')');
    return e;
  }
  return at_const() ? parse_const() : parse_lvalue();
}

tree_node* parse_print() {
  tree_node* position;
  if (accept(K_FIELD)) {
    if (peek() != TK_IDENT && peek() != TK_STRING) syntax_error();
    position = mkstr(O_FIELD, take().text);
  } else {
    tree_node* row = parse_position_part(K_ROW);
    tree_node* column = parse_position_part(K_COLUMN);
    position = mknode(O_ROWCOL, row, column);
    check_print_row(position);
  }
  return mknode(O_PRINT, position, parse_full_expr());
}

tree_node* parse_if() {
  tree_node* condition = parse_full_expr();
  tree_node* then_part = parse_stmts();
  tree_node* else_part = nullptr;
  if (accept(K_ELSIF)) {
    // The branch runs as an `if' of its own, on the line of its `elsif'.
    const source_position at = state().token_position;
    tree_node* branch = parse_if();
    branch->at = at;
    else_part = list_append(nullptr, branch);
    return mknode(O_IF, condition, mknode(O_THENELSE, then_part, else_part));
  }
  if (accept(K_ELSE)) else_part = parse_stmts();
  expect(K_END);
  expect(K_IF);
  return mknode(O_IF, condition, mknode(O_THENELSE, then_part, else_part));
}

tree_node* parse_loop(const char* label) {
  if (accept(K_WHILE)) {
    tree_node* condition = parse_full_expr();
    loop_push(label);
    tree_node* body = parse_stmts();
    loop_pop();
    expect(K_END);
    expect(K_WHILE);
    return mknode(O_WHILE, condition, body);
  }
  expect(K_REPEAT);
  loop_push(label);
  tree_node* body = parse_stmts();
  loop_pop();
  expect(K_END);
  expect(K_REPEAT);
  return mknode(O_WHILE, mkint(1), body);
}

tree_node* parse_loop_jump(int op) {
  const char* label = nullptr;
  if (!accept(K_LOOP)) label = expect_ident();
  tree_node* n = mkleaf(op);
  n->left.number = loop_depth(label, op == O_EXIT ? "exit" : "continue");
  return n;
}

tree_node* parse_paper() {
  if (accept(K_FILE)) return mknode(O_PAPER, mkstr(O_STR, parse_filename()), nullptr);
  expect(K_PRINTER);
  const char* paper = peek() == TK_STRING ? take().text : nullptr;
  const char* title = nullptr;
  if (accept(K_TITLE)) {
    if (peek() != TK_STRING) syntax_error();
    title = take().text;
  }
  return mknode(O_PAPER, paper ? mkstr(O_STR, paper) : nullptr, title ? mkstr(O_STR, title) : nullptr);
}

tree_node* parse_rows_stmt(int op) {
  tree_node* count = parse_full_expr();
  expect(K_ROW);
  tree_node* n = mknode(op, count, nullptr);
  check_output_stmt(n);
  if (op == O_HEADER || op == O_TRAILER) {
    check_row_count(n);
    check_trailer_counts(n);
  }
  return n;
}

bool at_stmt() {
  switch (peek()) {
    case TK_IDENT: case ':': case K_PRINT: case K_IF: case K_WHILE: case K_REPEAT: case K_EXIT:
    case K_CONTINUE: case K_WITH: case K_CALL: case K_WRITE: case K_NEWPAGE: case K_NEED:
    case K_RETAIN: case K_HEADER: case K_TRAILER:
      return true;
    default:
      return false;
  }
}

tree_node* parse_stmt_node() {
  parser_nesting nest;
  switch (peek()) {
    case K_PRINT: take(); return parse_print();
    case K_IF: take(); return parse_if();
    case K_WHILE: case K_REPEAT: return parse_loop(nullptr);
    case K_EXIT: take(); return parse_loop_jump(O_EXIT);
    case K_CONTINUE: take(); return parse_loop_jump(O_CONTINUE);
    case K_WITH: {
      take();
      int pushed = 0;
      do {
        with_push(parse_lvalue());
        ++pushed;
      } while (accept(','));
      tree_node* body = parse_stmts();
      expect(K_END);
      expect(K_WITH);
      while (pushed-- > 0) with_pop();
      return body;
    }
    case K_CALL: {
      take();
      const char* name = expect_ident();
      const source_position name_at = state().token_position;
      expect('(');
      tree_node* args = parse_call_arguments();
      expect(')');
      return call_at(name_at, name, args, CALL_PROCEDURE);
    }
    case K_WRITE: {
      take();
      tree_node* variable = parse_lvalue();
      tree_node* paper = accept(K_TO) ? parse_paper() : mknode(O_PAPER, nullptr, nullptr);
      return mknode(O_WRITE, variable, paper);
    }
    case K_NEWPAGE: {
      take();
      tree_node* n = mkleaf(O_NEWPAGE);
      check_output_stmt(n);
      return n;
    }
    case K_NEED: take(); return parse_rows_stmt(O_NEED);
    case K_RETAIN: take(); return parse_rows_stmt(O_RETAIN);
    case K_HEADER: take(); expect(K_OF); return parse_rows_stmt(O_HEADER);
    case K_TRAILER: take(); expect(K_OF); return parse_rows_stmt(O_TRAILER);
    case TK_IDENT: {
      const char* name = take().text;
      if (accept(':')) {
        if (peek() != K_WHILE && peek() != K_REPEAT) syntax_error();
        return parse_loop(name);
      }
      tree_node* target = findvar(name, false, false);
      while (accept('.')) target = mknode(O_DOT, target, mkstr(O_STR, expect_ident()));
      if (target->op == O_DOT) undot(target);
      expect(TK_ASSIGN);
      return mkassign(target, parse_full_expr());
    }
    default: {
      tree_node* target = parse_lvalue(true);
      expect(TK_ASSIGN);
      return mkassign(target, parse_full_expr());
    }
  }
}

// A statement's node is made once the token after it has been read, which
// may lie lines below: the statement takes the position of its first token,
// so that run-time errors name the line it starts on. The body of a `with'
// keeps the positions of its own statements.
tree_node* parse_stmt() {
  const bool with_body = peek() == K_WITH;
  const source_position start = next_token_position();
  tree_node* statement = parse_stmt_node();
  if (statement && !with_body) statement->at = start;
  return statement;
}

// A token that ends a statement list: the end of a compound statement or
// section, the next branch of an `if', the next event of an output.
bool at_stmts_end() {
  switch (peek()) {
    case K_END: case K_ELSE: case K_ELSIF: case K_BEFORE: case K_ON: case K_AFTER: case K_PAGE: case TK_EOF:
      return true;
    default:
      return false;
  }
}

// After a syntax error in a statement: the tokens up to the next statement
// or the end of the list are passed over, and the loops and `with' records
// the statement had opened are closed.
void parser_skip_statement(long taken_before, const scope_depths& scopes) {
  scopes_restore(scopes);
  if (parser().taken == taken_before) discard();  // always move on
  while (!at_stmt() && !at_stmts_end()) discard();
}

tree_node* parse_stmts() {
  tree_node* list = nullptr;
  while (at_stmt()) {
    const long taken_before = parser().taken;
    const scope_depths scopes = scopes_now();
    try {
      list = list_append(list, parse_stmt());
    } catch (const parser_syntax_error&) {
      parser_skip_statement(taken_before, scopes);
    }
  }
  return list;
}

// type: char(n) | char | integer | ... | like lvalue | record ...
type_node* parse_type() {
  const basic_types& b = basic();
  switch (peek()) {
    case K_CHAR:
      take();
      if (!accept('(')) {
        comp_error("must specify size of string");
        return b.text;
      } else {
        tree_node* length = at_const() ? parse_const() : nullptr;
        if (!length) syntax_error();
        expect(')');
        return new_string_type(char_type_length(length));
      }
    case K_INTEGER: take(); return b.integer;
    case K_FLOAT: take(); return b.real;
    case K_MONEY: take(); return b.money;
    case K_DATE: take(); return b.date;
    case K_TIME: take(); return b.time;
    case K_DURATION: take(); return b.duration;
    case K_UNIT: take(); return b.unit;
    case K_LIKE: take(); return type_of_lvalue(parse_lvalue(), false);
    case K_RECORD: {
      take();
      if (accept(K_LIKE)) {
        if (!accept(K_GROUP)) return type_of_lvalue(parse_lvalue(), true);
        expect('(');
        tree_node* columns = nullptr;
        do columns = list_append(columns, parse_lvalue());
        while (accept(','));
        expect(')');
        return record_of_columns(columns);
      }
      tree_node* decls = parse_decls();
      expect(K_END);
      expect(K_RECORD);
      return dclrecord(decls);
    }
    default:
      return nullptr;
  }
}

bool at_type() {
  switch (peek()) {
    case K_CHAR: case K_INTEGER: case K_FLOAT: case K_MONEY: case K_DATE: case K_TIME:
    case K_DURATION: case K_UNIT: case K_LIKE: case K_RECORD:
      return true;
    default:
      return false;
  }
}

tree_node* parse_init() {
  if (peek() == TK_IDENT) {
    const char* name = take().text;
    const source_position name_at = state().token_position;
    expect('(');
    if (peek() == ')') syntax_error();
    tree_node* args = parse_call_arguments();
    expect(')');
    return call_at(name_at, name, args, CALL_FUNCTION);
  }
  if (accept('-')) return negate_constant(parse_const());
  return parse_const();
}

// names [constant] [type]
tree_node* parse_decl_after_names(tree_node* names) {
  const bool constant = accept(K_CONSTANT);
  tree_node* type = mkleaf(O_TYPE);
  type->type = at_type() ? parse_type() : nullptr;
  return mknode(constant ? O_CONDEC : O_VARDEC, names, type);
}

tree_node* parse_newvar(const char* name, source_position at) {
  tree_node* init = accept(TK_ASSIGN) ? parse_init() : nullptr;
  tree_node* n = mknode(O_NEWVAR, nullptr, init);
  n->left.text = name;
  n->at = at;
  return n;
}

tree_node* parse_decl() {
  tree_node* names = nullptr;
  do {
    const source_position at = next_token_position();
    names = list_append(names, parse_newvar(expect_ident(), at));
  } while (peek() == TK_IDENT);
  return parse_decl_after_names(names);
}

tree_node* parse_decls() {
  tree_node* list = nullptr;
  do list = list_append(list, parse_decl());
  while (accept(','));
  return list;
}

bool at_section() {
  switch (peek()) {
    case K_DEFINE: case K_DBDEFINE: case K_PARAMETER: case K_PROGRAM: case K_INPUT: case K_OUTPUT:
      return true;
    default:
      return false;
  }
}

// After a syntax error: skip to the `end' of the section being read (when
// it has one) or to the next section keyword.
void parser_skip_section(int closing) {
  for (;;) {
    const int t = peek();
    if (t == TK_EOF) return;
    if (closing && t == K_END) {
      take();
      if (accept(closing)) return;
      continue;
    }
    if (!closing && at_section()) return;
    discard();
  }
}

void parse_section() {
  const int keyword = peek();
  int closing = 0;
  try {
    switch (keyword) {
      case K_DEFINE: take(); dclvars(parse_decls(), V_VAR, false); break;
      case K_DBDEFINE: take(); dclvars(parse_decls(), V_TABLE, false); break;
      case K_PARAMETER: take(); parse_parameter_section(); break;
      case K_PROGRAM: closing = K_PROGRAM; take(); parse_program_section(); break;
      case K_INPUT: closing = K_INPUT; take(); parse_input_section(); break;
      case K_OUTPUT: closing = K_OUTPUT; take(); parse_output_section(); break;
      default: syntax_error();
    }
  } catch (const parser_syntax_error&) {
    section_context_reset();
    if (keyword != K_DEFINE && keyword != K_DBDEFINE && keyword != K_PARAMETER && keyword != K_PROGRAM
        && keyword != K_INPUT && keyword != K_OUTPUT) {
      discard();  // the token no section starts with
    }
    parser_skip_section(closing);
  }
  // A section read to its end (or skipped to it) ends the recovery.
  parser().quiet = 0;
}

int parser_env_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : fallback;
}

const char* parse_filename() { return check_file_name(parse_filename_token()); }

}  // namespace parsing

using namespace parsing;

int qel_parse() {
  parser_state& p = parser();
  p.stack_size = parser_env_number("YYSTACKSIZE", 150);
  if (p.stack_size <= 0) p.stack_size = 150;
  p.stack_step = parser_env_number("YYSTACKINC", -1);
  p.depth = 0;
  try {
    while (peek() != TK_EOF) parse_section();
  } catch (const parser_give_up&) {
    return 1;
  }
  p.result.inputs = compiled_inputs();
  p.result.outputs = compiled_outputs();
  return 0;
}

int qel_compiled_report(compiled_report& report) {
  report = parser().result;
  parser().result = compiled_report{};
  return state().error_count;
}

void parser_reset() { parser() = parser_state{}; }

}  // namespace qel
