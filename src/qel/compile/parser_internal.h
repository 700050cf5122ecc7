// The parser's own parts shared by its files: the look-ahead, the error
// exits and the rules the section parsers build on.
#pragma once

#include "src/qel/compile/lexer.h"
#include "src/qel/compile/parser.h"
#include "src/qel/state.h"

namespace qel {

struct tree_node;
struct type_node;

namespace parsing {

struct parser_syntax_error {};
struct parser_give_up {};

struct parser_state {
  int token = TK_EOF;
  token_value value;
  bool have_token = false;
  // After a syntax error the next ones are not reported until three tokens
  // have been read without one (or a section ends).
  int quiet = 0;
  long taken = 0;  // tokens read, for the progress of recovery
  int depth = 0;            // nesting of the rules being read
  int stack_size = 150;
  int stack_step = -1;
  compiled_report result;
};

parser_state& parser();
int peek();
// A token passed over after a syntax error (not counted as read).
void discard();
token_value take();
// Where the next token stands, read ahead for it: the token taken before
// (a comma, a keyword) may end the line above.
source_position next_token_position();
[[noreturn]] void syntax_error();
bool accept(int token);
void expect(int token);
const char* expect_ident();

tree_node* parse_expr();       // the comma separates (call arguments)
tree_node* parse_full_expr();  // the comma concatenates
tree_node* parse_lvalue(bool target = false);
tree_node* parse_const();
bool at_const();
tree_node* parse_stmts();
tree_node* parse_decls();
type_node* parse_type();
bool at_type();
tree_node* parse_newvar(const char* name, source_position at);
tree_node* parse_decl_after_names(tree_node* names);
const char* parse_filename_token();
const char* parse_filename();  // checked as a file name

void parse_parameter_section();
void parse_input_section();
void parse_program_section();
void parse_output_section();

}  // namespace parsing
}  // namespace qel
