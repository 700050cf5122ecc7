// The native join engine: nested scans over the plan's accesses in join
// order, each on a key prefix the earlier levels bind, filtered by its
// level terms; a left outer group that finds no row for the current outer
// row yields it once with the group's columns null.
#include <cstdlib>
#include <cstring>

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/log_internal.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/memory.h"
#include "src/qel/column_read.h"
#include "src/qel/column_write.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/value.h"
#include "src/qel/input/input_read.h"
#include "src/qel/input/inputs_internal.h"
#include "src/qel/run/run_log.h"

namespace qel {

struct join_state {
  int level = 0;
  std::vector<bool> matched;  // per outer level
  bool finished = false;
};

namespace {

constexpr const char* kJoinSource = "src\\qel\\input\\join";

struct join_run {
  join_plan* current = nullptr;  // the plan of the latest native read
  long rows_read = 0;
  long rows_shown = 0;
};

join_run& join_state_of_run() {
  thread_local join_run run;
  return run;
}

// Reading ends at the end of the key (-4) or a missing row (-2); anything
// else is a failure of the table, never the last row.
bool join_row_status(const table_access& access, int status) {
  if (status >= 0) {
    ++join_state_of_run().rows_read;
    return true;
  }
  if (status == -4 || status == -2) return false;
  qel_runtime_error(0, "cannot read table %s: %s", access.table->name.c_str(), dbi_error_text());
}

bool key_is_text(const DbColumn* column) { return column->type == 1 || column->type == 61; }

// Fills the key buffer from the binds and answers how many of them, from
// the first, position the scan. A text column's key runs in the order of
// its texts: a value that is no text compares with it as a number or a
// day, so it cannot position the scan, nor can the binds after it.
int key_fill(table_access& access) {
  const DbKey& key = access.table->keys[static_cast<std::size_t>(access.key_index)];
  const int first = key.parts.empty() ? 0 : key.parts[0]->offset;
  int usable = 0;
  heap_mark(current_heap());
  for (const key_bind& bind : access.binds) {
    char* place = access.key_buffer + (bind.column->offset - first);
    if (!bind.value) {
      // An upper bound only: the scan starts at the column's lowest value.
      std::memset(place, 0, static_cast<std::size_t>(bind.column->length));
      ++usable;
      continue;
    }
    const val given = ev_expr(bind.value);
    if (key_is_text(bind.column) && given.type->code != T_STR) break;
    const val v = val_cast(given, bind.column_type);
    _col_write(bind.column, place, &v.payload);
    ++usable;
  }
  heap_pop(current_heap());
  return usable;
}

int key_prefix_len(const DbKey& key, int n) {
  if (n >= static_cast<int>(key.parts.size())) return key.length;
  return key.parts[static_cast<std::size_t>(n)]->offset - key.parts[0]->offset;
}

// The scan starts at the key's leading text as far as its first zero byte,
// so only the first key column is positioned exactly: a failed upper bound
// of that column (a text, compared with texts) is past the range; the other
// columns' bounds filter as level terms, never ending the scan early.
// Decided as the scan starts, from the values the bounds compare with.
bool key_past_usable(const table_access& access, int usable) {
  if (access.binds.empty() || usable == 0) return false;
  const key_bind& first = access.binds.front();
  if (!key_is_text(first.column)) return false;
  bool texts = true;
  heap_mark(current_heap());
  for (const where_term* t : first.upper) {
    texts = texts && ev_expr(t->expression->right.node).type->code == T_STR;
  }
  heap_pop(current_heap());
  return texts;
}

bool key_past(const table_access& access) {
  return access.past_by_key && !terms_true(access.binds.front().upper);
}

void cols_copy(table_access& access) {
  for (col_seq& c : access.columns) {
    rval_copy(c.old, c.current, c.type);
    col_read(c.column, access.current_row, c.current);
  }
}

void cols_null(table_access& access) {
  for (col_seq& c : access.columns) rval_tonull(c.current, c.type);
}

void join_progress() {
  join_run& run = join_state_of_run();
  if (run.rows_read < run.rows_shown + 10) return;
  run.rows_shown = run.rows_read - run.rows_read % 10;
  char count[24];
  std::snprintf(count, sizeof count, "%5ld", run.rows_shown);
  progress("Records read   ", count);
}

int scan_next(join_plan& plan, join_state& state) {
  table_access& access = plan.accesses[static_cast<std::size_t>(state.level)];
  if (!access.spare_row) {
    access.spare_row = access.current_row;
    access.current_row = db_recfor(access.table);
  }
  bool have;
  if (access.scanning) {
    have = join_row_status(access, db_next(access.table, access.key_index, access.key_buffer, access.current_row));
  } else {
    if (db_open(access.table, 0) < 0) {
      qel_runtime_error(0, "cannot open table %s: %s", access.table->name.c_str(), dbi_error_text());
    }
    const DbKey& key = access.table->keys[static_cast<std::size_t>(access.key_index)];
    int status;
    const int usable = access.bound > 0 ? key_fill(access) : 0;
    access.past_by_key = key_past_usable(access, usable);
    if (usable > 0) {
      status = db_scan(access.table, 1, access.key_index, access.key_buffer, key_prefix_len(key, usable),
                       access.current_row);
    } else {
      status = db_read(access.table, 4, access.key_index, 0, access.key_buffer, access.current_row, -1);
    }
    access.scanning = true;
    have = join_row_status(access, status);
    if (access.flags & kAccessFirst) state.matched[static_cast<std::size_t>(access.outer_level)] = false;
  }
  while (have) {
    join_progress();
    cols_copy(access);
    if (key_past(access)) break;
    if (terms_true(access.level_terms)) return 1;
    have = join_row_status(access, db_next(access.table, access.key_index, access.key_buffer, access.current_row));
  }
  access.scanning = false;
  return 0;
}

// Ends the scans of the accesses from..to that belong to the group.
void join_null_extend(join_plan& plan, int level) {
  const std::uint32_t groups = plan.accesses[static_cast<std::size_t>(level)].group_set;
  int last = level;
  for (int i = level; i < static_cast<int>(plan.accesses.size()); ++i) {
    table_access& a = plan.accesses[static_cast<std::size_t>(i)];
    if ((a.group_set & groups) != groups) break;
    cols_null(a);
    a.scanning = false;
    last = i;
  }
  plan.state->level = last + 1;
}

// The type of a table's column: the field of the table's record type.
type_node* join_column_type(const sym_entry* table, const char* name) {
  for (symbol** f = table->base.type->fields; f && *f; ++f) {
    if (std::strcmp((*f)->name, name) == 0) return (*f)->type;
  }
  qel_runtime_error(0, "`%s' is not a column of table %s", name, table->base.name);
}

}  // namespace

int terms_true(const term_list& terms) {
  for (const where_term* t : terms) {
    heap_mark(current_heap());
    const int truth = val_truth(ev_expr(t->expression));
    heap_pop(current_heap());
    if (!truth) return 0;
  }
  return 1;
}

int join_next(join_plan& plan, sym_entry* input) {
  const int count = static_cast<int>(plan.accesses.size());
  if (!plan.state) {
    plan.state = new join_state{};
    int levels = 1;
    for (const table_access& a : plan.accesses) levels = std::max(levels, a.outer_level + 1);
    plan.state->matched.assign(static_cast<std::size_t>(levels), false);
    if (!terms_true(plan.constant_terms)) plan.state->finished = true;
  }
  join_state& state = *plan.state;
  if (state.finished) return 0;
  join_state_of_run().current = &plan;
  rval_copy(plan.saved, input->current, input->base.type);
  if (state.level > 0) {
    do {
      --state.level;
    } while (state.level > 0 && !plan.accesses[static_cast<std::size_t>(state.level)].scanning);
    if (!plan.accesses[static_cast<std::size_t>(state.level)].scanning) {
      state.finished = true;
      return 0;
    }
  }
  while (state.level < count) {
    table_access& a = plan.accesses[static_cast<std::size_t>(state.level)];
    if (scan_next(plan, state)) {
      if (a.flags & kAccessLast) state.matched[static_cast<std::size_t>(a.outer_level)] = true;
      ++state.level;
      continue;
    }
    if ((a.flags & kAccessFirst) && a.outer_level != 0 && !state.matched[static_cast<std::size_t>(a.outer_level)]) {
      // The outer group found no row for the current outer rows.
      state.matched[static_cast<std::size_t>(a.outer_level)] = true;
      join_null_extend(plan, state.level);
      continue;
    }
    while (state.level > 0) {
      --state.level;
      if (plan.accesses[static_cast<std::size_t>(state.level)].scanning) break;
    }
    if (plan.accesses[static_cast<std::size_t>(state.level)].scanning) continue;
    state.finished = true;
    rval_copy(input->current, plan.saved, input->base.type);
    for (table_access& t : plan.accesses) {
      if (!t.spare_row) continue;
      std::free(t.current_row);
      t.current_row = t.spare_row;
      t.spare_row = nullptr;
    }
    return 0;
  }
  rval_copy(input->old, plan.saved, input->base.type);
  for (table_access& t : plan.accesses) {
    if (!t.spare_row) continue;
    std::free(t.old_row);
    t.old_row = t.spare_row;
    t.spare_row = nullptr;
  }
  return 1;
}

void join_plan_free(join_plan* plan) {
  if (!plan) return;
  if (join_state_of_run().current == plan) join_state_of_run().current = nullptr;
  for (table_access& a : plan->accesses) {
    db_close(a.table);
    delete a.table;
    std::free(a.current_row);
    std::free(a.old_row);
    std::free(a.spare_row);
    dy_free(a.key_buffer);
  }
  rval_free_fixed(plan->saved, plan->record_type);
  delete plan->state;
  delete plan;
}

val var_dblvalue(const tree_node* column, bool old) {
  const join_plan* plan = join_state_of_run().current;
  const sym_entry* table = column->left.node->left.symbol;
  const char* name = column->right.node->left.text;
  if (plan) {
    for (const table_access& a : plan->accesses) {
      if (a.symbol != table) continue;
      const void* row = old ? (a.spare_row ? a.spare_row : a.old_row) : a.current_row;
      const DbColumn* c = table_field_column(a.table, name);
      if (!row || !c) break;
      type_node* type = column->type ? column->type : join_column_type(table, name);
      rval* holder = rval_new(type);
      col_read(c, row, holder);
      return val_fetch(type, holder);
    }
  } else {
    s_badcase(kJoinSource, __LINE__, "var_dblvalue");
  }
  qel_runtime_error(column->at.line, "no row has been read for `%s'", name);
}

}  // namespace qel
