// The run's inputs: the checks before the run (table numbers, index names,
// outer-join relations), their plans, and `read' with its choice between
// the SQL path and the native engine.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/run/sysrec.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/input_read.h"
#include "src/qel/input/inputs_internal.h"
#include "src/qel/input/row_file.h"
#include "src/qel/input/sql_read.h"
#include "src/qel/input/sql_tables.h"
#include "src/qel/input/where_internal.h"

namespace qel {
namespace {

constexpr const char* kInputsSource = "src\\qel\\input\\inputs";
// Table numbers of a report run from 1; a report names fewer tables.
constexpr int kMaxReportTables = 99;

struct inputs_run {
  std::vector<input_entry> inputs;
  std::map<const sym_entry*, int> table_numbers;
  bool native = false;  // once a read used the native engine, all do
};

inputs_run& inputs_state() {
  thread_local inputs_run run;
  return run;
}

// The from list of the parser's tree: tables are O_VAR items (index name
// on their right), an outer group an O_LIST item holding its own list.
from_list inputs_from_tree(const tree_node* list) {
  from_list from;
  for (const tree_node* l = list; l; l = l->right.node) {
    const tree_node* item = l->left.node;
    from_element e;
    if (item && item->op == O_VAR) {
      e.table = item->left.symbol;
      e.index = item->right.node ? item->right.node->left.text : nullptr;
    } else {
      e.group = inputs_from_tree(item);
    }
    from.push_back(std::move(e));
  }
  return from;
}

// Plain tables of each level first, then the outer groups in turn.
void inputs_number_tables(from_list& list, int& next_position) {
  inputs_run& run = inputs_state();
  for (from_element& e : list) {
    if (!e.table) continue;
    auto [at, added] = run.table_numbers.emplace(e.table, static_cast<int>(run.table_numbers.size()) + 1);
    if (added && at->second > kMaxReportTables) {
      comp_error("too many tables in report (at most %d)", kMaxReportTables);
    }
    e.position = next_position++;
    if (e.index) {
      const DbTable* d = table_description(e.table);
      bool found = false;
      for (std::size_t k = 0; d && k < d->keys.size(); ++k) found = found || d->keys[k].name == e.index;
      if (!found) comp_error("%s is not an index of table %s", e.index, e.table->base.name);
    }
  }
  for (from_element& e : list) {
    if (!e.table) inputs_number_tables(e.group, next_position);
  }
}

std::uint32_t inputs_plain_set(const from_list& list) {
  std::uint32_t set = 0;
  for (const from_element& e : list) {
    if (e.table && e.position >= 0) set |= 1U << (e.position % 32);
  }
  return set;
}

void inputs_term_error(where_term* term, const char* text) {
  pushpos(term->expression->at);
  comp_error("%s", text);
  pospop();
}

// Checks the outer groups of a level; the positions of their tables.
std::uint32_t inputs_check_level(const from_list& list, term_list& terms) {
  const std::uint32_t level = inputs_plain_set(list);
  std::uint32_t result = 0;
  for (const from_element& e : list) {
    if (e.table) continue;
    const std::uint32_t deeper = inputs_check_level(e.group, terms);
    const std::uint32_t group = inputs_plain_set(e.group);
    bool error = false, connected = false;
    for (where_term* t : terms) {
      const std::uint32_t s = term_set(t);
      if (!(s & group)) continue;
      if (s & ~(level | deeper | group)) {
        if (!(t->flags & kTermOuterError)) {
          t->flags |= kTermOuterError;
          inputs_term_error(t, "illegal outer join relation");
        }
        error = true;
        break;
      }
      if (!(s & ~(level | group)) && (s & level)) connected = true;
    }
    if (!error && !connected) comp_error("cartesian product in outer join");
    result |= group;
  }
  return result;
}

// Every table.column of the where clause names a column of its table.
void inputs_check_columns(const tree_node* node) {
  if (!node || node->op >= O_TYPE) return;
  if (node->op == O_DOT && node->left.node && node->left.node->op == O_VAR && node->left.node->left.symbol
      && node->left.node->left.symbol->kind == V_TABLE) {
    const sym_entry* table = node->left.node->left.symbol;
    const char* column = node->right.node->left.text;
    bool found = false;
    for (symbol** f = table->base.type ? table->base.type->fields : nullptr; f && *f; ++f) {
      found = found || std::strcmp((*f)->name, column) == 0;
    }
    if (!found) comp_error("`%s' is not a column of table %s", column, table->base.name);
    return;
  }
  inputs_check_columns(node->left.node);
  if (node->op != O_DOT) inputs_check_columns(node->right.node);
}

void inputs_check_select(input_entry& entry) {
  const tree_node* init = entry.input->init;
  entry.query.where = init->left.node;
  entry.query.order = init->right.node ? init->right.node->left.node : nullptr;
  entry.query.from = inputs_from_tree(init->right.node ? init->right.node->right.node : nullptr);
  if (entry.query.where) pushpos(entry.query.where->at);
  inputs_check_columns(entry.query.where);
  int positions = 0;
  inputs_number_tables(entry.query.from, positions);
  if (positions > kMaxSelectTables) {
    comp_error("too many tables in select (at most %d)", kMaxSelectTables);
  } else {
    chopwhere(entry.query.where, entry.terms, entry.query.from);
    inputs_check_level(entry.query.from, entry.terms);
  }
  if (entry.query.where) pospop();
}

// The SQL path is asked for by the system key "RWSQL" ("ENABLE..."), unless
// "NORWSQL" is set in the environment; decided once a run.
bool inputs_rwsql() {
  static const bool on = [] {
    std::string value;
    if (peek_system_key("RWSQL", value) != 0 || value.compare(0, 6, "ENABLE") != 0) return false;
    if (std::getenv("NORWSQL")) {
      qel_warning(nullptr, "NORWSQL is SET in environment: RWSQL functionality DISABLED");
      return false;
    }
    return true;
  }();
  return on;
}

val inputs_answer(int answer) {
  val v{heap_type_node(T_INT, current_heap()), {}};
  v.payload.integer = answer;
  return v;
}

int inputs_deliver(input_entry& entry) {
  if (rf_eof(entry.rows)) return 0;
  sym_entry* input = entry.input;
  rval_copy(input->old, input->current, input->base.type);
  rf_read(entry.rows, input->current);
  return 1;
}

int in_native(input_entry& entry) {
  inputs_state().native = true;
  join_plan& plan = *entry.plan;
  if (!plan.sort_needed) return join_next(plan, entry.input);
  if (!entry.rows) {
    sym_entry* input = entry.input;
    entry.rows = rf_open(input->base.type);
    while (join_next(plan, input)) rf_write(entry.rows, input->current);
    rf_sort(entry.rows, entry.query.order);
    rf_start(entry.rows);
    rval_tonull(input->current, input->base.type);
    rval_tonull(input->old, input->base.type);
  }
  return inputs_deliver(entry);
}

}  // namespace

std::vector<input_entry>& run_inputs() { return inputs_state().inputs; }

input_entry* input_entry_of(const sym_entry* input) {
  for (input_entry& e : run_inputs()) {
    if (e.input == input) return &e;
  }
  return nullptr;
}

void inputs_check(const tree_node* inputs) {
  for (const tree_node* l = inputs; l; l = l->right.node) {
    input_entry entry;
    entry.input = l->left.node->left.symbol;
    const tree_node* init = entry.input->init;
    if (init && init->op == O_LIST) {
      inputs_check_select(entry);
    } else if (entry.input->base.type && entry.input->base.type->code == T_REC && init && init->op == O_STR
               && sym_lookup(init->left.text) && sym_lookup(init->left.text)->kind == V_TABLE) {
      entry.kind = kTransferInput;
    } else {
      entry.kind = kInterfaceInput;
    }
    run_inputs().push_back(std::move(entry));
  }
}

void inputs_compile() {
  for (input_entry& e : run_inputs()) {
    if (e.kind == kSelectInput) e.plan = compile_input(e.input, e.query, e.terms);
    else if (e.kind == kTransferInput) e.plan = compile_single(e.input);
  }
}

val in_read(sym_entry* input) {
  input_entry* entry = input_entry_of(input);
  if (!entry || input->stream != 1) {
    s_badcase(kInputsSource, __LINE__, "in_read");
    return inputs_answer(0);
  }
  if (!entry->plan) qel_runtime_error(0, "input `%s' cannot be read: interface files are read by their own programs",
                                      input->base.name);
  // An input whose rows are in its row file (sorted, or read by SQL) is
  // delivered from it to the end.
  if (entry->rows) return inputs_answer(inputs_deliver(*entry));
  if (inputs_state().native || entry->kind != kSelectInput || !inputs_rwsql()) return inputs_answer(in_native(*entry));
  if (!CheckAllSQLTables(*entry->plan)) {
    qel_warning(nullptr, "%s: Not all tables in the database: RWSQL functionality DISABLED", "in_read");
    return inputs_answer(in_native(*entry));
  }
  entry->rows = sql_read_rows(*entry);
  if (!entry->rows) return inputs_answer(in_native(*entry));
  return inputs_answer(inputs_deliver(*entry));
}

void inputs_reset() {
  inputs_run& run = inputs_state();
  for (input_entry& e : run.inputs) {
    rf_close(e.rows);
    join_plan_free(e.plan);
    terms_free(e.terms);
  }
  run.inputs.clear();
  run.table_numbers.clear();
  run.native = false;
}

}  // namespace qel
