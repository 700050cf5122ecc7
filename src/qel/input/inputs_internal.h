// The run's inputs: each input variable with its query, terms and plan, and
// the row file its rows are delivered from when they are sorted.
#pragma once

#include "src/qel/input/join_plan.h"

namespace qel {

struct rvalfile;

enum input_kind { kSelectInput, kTransferInput, kInterfaceInput };

struct input_entry {
  sym_entry* input = nullptr;
  input_kind kind = kSelectInput;
  select_query query;
  term_list terms;
  join_plan* plan = nullptr;
  rvalfile* rows = nullptr;  // this input's sorted rows (one file per input)
};

std::vector<input_entry>& run_inputs();
input_entry* input_entry_of(const sym_entry* input);

// The native engine: the next joined row into the input's values, 1 or 0.
int join_next(join_plan& plan, sym_entry* input);
// 1 when every term of the list is true (an empty list is).
int terms_true(const term_list& terms);

}  // namespace qel
