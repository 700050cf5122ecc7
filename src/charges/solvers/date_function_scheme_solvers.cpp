// The date solver (a text or a number read as a day number), the built-in
// function solver and the scheme solver (the charges already made under a
// scheme for the entity).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/values/dates.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/calculation_state.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/rule_elements.h"
#include "src/charges/solvers/solver_support.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Solves tokens by writing a result into the token itself. Dates are built from two sub-tokens, a
// value and a qualifier that says how to read it; functions are passed on whole; scheme charges
// are summed from the repository list. The scheme sum depends on the entity and the list held in
// cgglob, so both must be set first.
constexpr int date_function_solvers_by_entity_scheme = 2;        // the list's key 3
constexpr int entity_scheme_length = 49;  // qualifier, entity key, scheme

}  // namespace

int NKSolver(token_list_rec* token) {
  cg_trace_solver("NKSolver", token);
  token_list_rec value, qualifier;
  // The sub-tokens are taken by position, value first and qualifier second. If either is missing,
  // the token's old value is left as it was.
  if (!list_created(token->sub_tokens) || !list_read(token->sub_tokens, "F", 0, nullptr, &value) ||
      !list_read(token->sub_tokens, "N", 0, nullptr, &qualifier))
    return 0;
  // The old value is released before the type changes, while its type still says what it holds.
  CGFreeTokenValue(&token->value);
  token->value.type = tvtype::date;
  const char* how = qualifier.text ? qualifier.text : "";
  const bool date_text = std::strcmp(how, "DATESTR") == 0, julian = std::strcmp(how, "JULIAN") == 0;
  if (value.value.type == tvtype::text) {
    const char* text = cg_part_text(value);
    if (date_text) tv_set_integer(token->value, tvtype::date, static_cast<std::int32_t>(datchk(text)));
    // Leading decimal digits are taken as the day number; a text without them gives 0.
    if (julian) tv_set_integer(token->value, tvtype::date, static_cast<std::int32_t>(std::strtol(text, nullptr, 10)));
    return -1;
  }
  if (value.value.type == tvtype::number) {
    if (date_text) return 0;
    // The fraction is cut off, not rounded: 2460000.75 gives 2460000.
    if (julian) tv_set_integer(token->value, tvtype::date, static_cast<std::int32_t>(std::trunc(tv_number(value.value))));
    return -1;
  }
  return 0;
}

int LSolver(token_list_rec* token) {
  cg_trace_solver("LSolver", token);
  return CGCalculateSpecialTokenValue(token);
}

int MSolver(token_list_rec* token) {
  cg_trace_solver("MSolver", token);
  cg_set_token_number(token, 0);
  char key[sizeof(cgrepos_rec::repos_key3)];
  std::memcpy(key, CGEntitySchemeKey(cgglob.EntityQualifier, cgglob.EntityKey,
                                     token_name_without_prefix(token->text ? token->text : "")),
              sizeof key);
  double sum = 0;
  // Only the first 49 characters of the key are given, so rows match whatever follows the scheme
  // in it.
  CGRepListEach(cgglob.RepositoryList, date_function_solvers_by_entity_scheme, std::string_view(key, entity_scheme_length),
                [&sum](const cgrepos_rec& row) {
                  // Rows marked 'N' are left out: rows of 10 and 5 with an 'N' row of 3 sum to 15.
                  if (CGExtractActive(row.repos_key1, cgrepos_file) != 'N') sum += row.trancurrval;
                  return true;
                });
  tv_set_number(token->value, cg_round_value(sum));
  return -1;
}
