// The report language's per-thread state: everything a report run keeps
// (diagnostics, the value heap and basic types, the interned codes and the
// money and unit caches). Outside a report run (the column reader and
// writer called by other programs) it holds its initial values.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct DbTable;

namespace qel {

struct value_heap;
struct type_node;
struct money_cache;
struct unit_cache;
struct code_table;
struct string_table;

// A place in a report source: line, column and index of the source name.
struct source_position {
  std::uint16_t line = 0;
  std::uint16_t column = 0;
  std::uint16_t file = 0;
};

constexpr int kPositionStackSize = 50;

// The run's basic type nodes, made once by basic_types_setup.
struct basic_types {
  type_node* integer = nullptr;
  type_node* date = nullptr;
  type_node* real = nullptr;
  type_node* money = nullptr;
  type_node* time = nullptr;
  type_node* duration = nullptr;
  type_node* nothing = nullptr;  // the void type
  type_node* unit = nullptr;
  type_node* text = nullptr;     // the default string type, length 100
};

struct interpreter_state {
  // Diagnostics.
  int errors_in_popups = 0;     // set by the driver when screen handling is on
  int warn_overflow = 0;        // the driver's -w: warn about string overflow
  int error_count = 0;          // compile errors so far
  std::uint16_t statement_line = 0;  // line of the statement running
  int position_depth = 0;
  source_position node_position;
  source_position saved_positions[kPositionStackSize];
  source_position reader_position;       // where source reading stands
  // Where the token the parser took last begins: new nodes and symbols,
  // and compile errors outside a node, name it rather than the reader,
  // which stands past the token the parser looks ahead at.
  source_position token_position;
  source_position lexer_position;  // where the token the lexer reads begins
  std::vector<std::string> source_names;  // indexed by source_position::file

  // Values.
  value_heap* heap = nullptr;  // the current value heap (value_heap_init)
  basic_types types;

  // Money and units.
  char base_currency_text[4] = "";  // qel_base_currency's field
  code_table* codes = nullptr;      // interned codes (code_intern)
  money_cache* money = nullptr;
  unit_cache* units = nullptr;
  std::map<std::string, DbTable*> linked_tables;  // tables of companion columns

  // Names interned by the string table.
  string_table* names = nullptr;
};

interpreter_state& state();
// Forgets what a run has read and counted (caches, codes, names, errors),
// so that the next run in the thread reads its company afresh, and frees it
// with the inputs' plans, the sources and the tables described. The value
// heap and the basic types stay.
void run_state_reset();

}  // namespace qel
