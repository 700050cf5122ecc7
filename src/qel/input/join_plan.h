// Join plans of select inputs: the where clause split into terms, the order
// in which the tables are scanned (a best-first search on a cost model of
// row counts and keys), the key each table is read by and the values that
// bind it, the terms that filter each level, and the columns each level
// copies into the input's record value.
#pragma once

#include <cstdint>
#include <vector>

#include "src/qel/eval/values.h"

struct DbColumn;
struct DbKey;
struct DbTable;

namespace qel {

struct tree_node;
struct sym_entry;
struct join_state;

// A select joins at most this many tables (its table sets are 32-bit).
constexpr int kMaxSelectTables = 32;

enum where_flag : unsigned {
  kTermOuterJoin = 1,   // the outer-join condition of its ring
  kTermOriented = 2,
  kTermKey = 4,         // the left side is a column of one table
  kTermOuterError = 8,  // an outer-join error was reported for it
  kTermUsed = 16,       // taken into a plan
};

struct where_term {
  unsigned flags = 0;
  int key_table = -1;                   // key term: position of the table on the left
  const DbTable* key_description = nullptr;
  std::uint32_t referenced = 0;         // positions of the right side (key term) or the term
  tree_node* expression = nullptr;
  where_term* ring = nullptr;           // next term of its mirror ring
};
using term_list = std::vector<where_term*>;

// The from list of a select: tables (O_VAR of the table, index name O_STR
// on the right) and outer groups (a nested from list as an O_LIST item).
struct from_element {
  sym_entry* table = nullptr;
  const char* index = nullptr;
  int position = -1;
  std::vector<from_element> group;  // an outer group when table is null
};
using from_list = std::vector<from_element>;

// A select input's query.
struct select_query {
  tree_node* where = nullptr;
  tree_node* order = nullptr;  // O_ORDERUP / O_ORDERDOWN items over the input's fields
  from_list from;
};

struct key_bind {
  tree_node* value = nullptr;  // none: the column has an upper bound only
  const DbColumn* column = nullptr;
  type_node* column_type = nullptr;
  term_list upper;
};

struct col_seq {
  const DbColumn* column = nullptr;
  type_node* type = nullptr;
  rval* current = nullptr;
  rval* old = nullptr;
};

enum access_flag : unsigned { kAccessFirst = 2, kAccessLast = 4 };

struct table_access {
  DbTable* table = nullptr;  // the plan's own description (its own handle)
  sym_entry* symbol = nullptr;
  int key_index = 0;
  int bound = 0;
  int mode = 4;  // 1 equality, 2 mixed, 3 strict lower bounds, 4 whole table
  std::vector<key_bind> binds;
  term_list level_terms;
  std::vector<col_seq> columns;
  void* current_row = nullptr;
  void* old_row = nullptr;
  void* spare_row = nullptr;
  char* key_buffer = nullptr;
  std::uint32_t group_set = 0;
  int outer_level = 0;
  unsigned flags = 0;
  bool scanning = false;  // a scan is open
  bool past_by_key = false;  // the open scan ends where its first column's upper bound fails
};

struct join_plan {
  term_list constant_terms;
  std::vector<table_access> accesses;  // in join order
  std::vector<table_access*> by_number;
  join_state* state = nullptr;
  rval* saved = nullptr;
  type_node* record_type = nullptr;
  bool sort_needed = false;
  int cost = 0;  // of the main level's chosen order
};

// The where clause split at its and-connections into terms (mirrored join
// conditions in rings), with positions from the select's from list.
void chopwhere(tree_node* node, term_list& terms, const from_list& from);
int revrelop(int op);
std::uint32_t tables_of(const tree_node* node, const from_list& from);

// The cost of reading a table of n rows by its best key given the bound
// tables; the key and bound columns through the out parameters.
struct access_candidate {
  int key_index = -1;
  int cost = 0;
  int bound = 0;
  std::vector<where_term*> chosen;  // per bound column, or null (upper bound only)
};
access_candidate best_access(const DbTable* table, int position, std::uint32_t bound, const term_list& terms,
                             const char* index, long rows);

join_plan* compile_input(sym_entry* input, select_query& query, term_list& terms);
join_plan* compile_single(sym_entry* input);
// Frees a plan of compile_input or compile_single with what reading it
// made: its tables (closed), rows, key buffers and saved values. The terms
// stay their list's.
void join_plan_free(join_plan* plan);
// Frees the terms chopwhere made into the list, and empties it.
void terms_free(term_list& terms);

}  // namespace qel
