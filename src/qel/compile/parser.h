// The parser: reads the whole report through the lexer, declares its names
// and builds the syntax tree of its inputs, outputs and program.
#pragma once

namespace qel {

struct tree_node;
struct sym_entry;

// What a compiled report leaves behind.
struct compiled_report {
  tree_node* inputs = nullptr;   // list of O_VAR nodes of the input variables
  tree_node* outputs = nullptr;  // list of O_VAR nodes of the output variables
  tree_node* program = nullptr;  // the program section's statements
};

// 0 when the input was accepted (also past syntax errors it recovered
// from), 1 when the parser gave up.
int qel_parse();
// Moves the result lists out of the compiler and returns the error count.
int qel_compiled_report(compiled_report& report);
void parser_reset();

}  // namespace qel
