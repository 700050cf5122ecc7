// The parts a token solver reads and the values it writes.
#include "src/charges/solvers/solver_support.h"

#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/token_value.h"

// Gives the solvers one way to find sub-tokens, read their values and write results, with a
// default of 0 or "" when a value has another type. A null after is passed on as an empty
// sequence.
bool cg_find_part(const token_list_rec* token, int kind, const char* after, token_list_rec* part) {
  return CGFindSubToken(token->sub_tokens, after ? after : "", kind, part) != 0;
}

double cg_part_number(const token_list_rec& part) {
  return part.value.type == tvtype::number ? tv_number(part.value) : 0;
}

// The result is not null, so callers can pass it straight to strtol or a "%s".
const char* cg_part_text(const token_list_rec& part) {
  const char* text = part.value.type == tvtype::text ? tv_text(part.value) : nullptr;
  return text ? text : "";
}

// The old value is released before the number overwrites it.
void cg_set_token_number(token_list_rec* token, double number) {
  CGFreeTokenValue(&token->value);
  tv_set_number(token->value, number);
}

void cg_trace_solver(const char* name, const token_list_rec* token) {
  cg_trace("\n%s: Token [%s]\n", name, token->text ? token->text : "");
}
