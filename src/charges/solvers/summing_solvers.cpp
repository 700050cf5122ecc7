// The summing solvers: the caller adds the rows' values into the token's
// first part while it reads them; these take that total over.
#include "src/charges/engine_support.h"
#include "src/charges/solvers/solver_support.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/datafile/list/linked_list.h"

namespace {

// How a summing solver finishes: rounded or not, and the form of its trace
// of the total (none, or with or without a leading newline).
enum class Finish { as_summed, rounded_traced, rounded_traced_newline };

int take_sum(token_list_rec* token, const char* name, Finish finish) {
  cg_trace_solver(name, token);
  token_list_rec first;
  const int found = list_created(token->sub_tokens) && list_read(token->sub_tokens, "F", 0, nullptr, &first);
  if (found) CGCopyTokenValue(&token->value, &first.value);
  if (finish != Finish::as_summed && token->value.type == tvtype::number)
    tv_set_number(token->value, cg_round_value(tv_number(token->value)));
  if (finish == Finish::rounded_traced || finish == Finish::rounded_traced_newline)
    cg_trace(finish == Finish::rounded_traced ? "%s: Summed [%f]\n" : "\n%s: Summed [%f]\n", name,
             token->value.type == tvtype::number ? tv_number(token->value) : 0.0);
  return found ? -1 : 0;
}

}  // namespace

int AJSolver(token_list_rec* token) { return take_sum(token, "AJSolver", Finish::as_summed); }
int AJISolver(token_list_rec* token) { return take_sum(token, "AJISolver", Finish::as_summed); }
int ABCJSolver(token_list_rec* token) { return take_sum(token, "ABCJSolver", Finish::rounded_traced); }
int ABCDJSolver(token_list_rec* token) { return take_sum(token, "ABCDJSolver", Finish::rounded_traced); }
int ABCJISolver(token_list_rec* token) { return take_sum(token, "ABCJISolver", Finish::rounded_traced); }
int ABCDJISolver(token_list_rec* token) { return take_sum(token, "ABCDJISolver", Finish::rounded_traced); }
int ABCNJSolver(token_list_rec* token) { return take_sum(token, "ABCNJSolver", Finish::rounded_traced); }
int ABCNDJSolver(token_list_rec* token) { return take_sum(token, "ABCNDJSolver", Finish::rounded_traced_newline); }
int ABCNJISolver(token_list_rec* token) { return take_sum(token, "ABCNJISolver", Finish::rounded_traced_newline); }
int ABCNDJISolver(token_list_rec* token) {
  return take_sum(token, "ABCNDJISolver", Finish::rounded_traced_newline);
}
int FJSolver(token_list_rec* token) { return take_sum(token, "FJSolver", Finish::rounded_traced_newline); }
int FJISolver(token_list_rec* token) { return take_sum(token, "FJISolver", Finish::rounded_traced_newline); }
int FGHJSolver(token_list_rec* token) { return take_sum(token, "FGHJSolver", Finish::as_summed); }
int FGHJISolver(token_list_rec* token) { return take_sum(token, "FGHJISolver", Finish::as_summed); }
