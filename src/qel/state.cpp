// The per-thread interpreter state.
#include "src/qel/state.h"

#include "platform/core/dictionary/described_rows.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/qel/compile/names.h"
#include "src/qel/compile/parameters.h"
#include "src/qel/compile/parser.h"
#include "src/qel/compile/source.h"
#include "src/qel/compile/symbols.h"
#include "src/qel/compile/tables.h"
#include "src/qel/compile/tree.h"
#include "src/qel/eval/money_internal.h"
#include "src/qel/eval/units_internal.h"
#include "src/qel/input/input_read.h"
#include "src/qel/string_table.h"

namespace qel {

interpreter_state& state() {
  thread_local interpreter_state held;
  return held;
}

void run_state_reset() {
  interpreter_state& s = state();
  delete s.money;
  delete s.units;
  for (auto& [name, table] : s.linked_tables) {
    db_close(table);
    db_undescribe(table);
  }
  s.linked_tables.clear();
  s.money = nullptr;
  s.units = nullptr;
  s.error_count = 0;
  s.position_depth = 0;
  s.base_currency_text[0] = '\0';
  // The compiler's tables hold interned names: they go with them.
  sources_reset();
  symbols_reset();
  names_reset();
  parameters_reset();
  parser_reset();
  inputs_reset();
  tables_reset();
  tree_reset();
  // Last: what the caches and the compiler's tables held may be interned.
  code_table_free(s.codes);
  s.codes = nullptr;
  string_table_free(s.names);
  s.names = nullptr;
}

}  // namespace qel
