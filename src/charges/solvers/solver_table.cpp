// The solver table: the template each token solver takes, and the choice of
// a solver for a token.
#include <array>
#include <string>

#include "src/charges/engine_support.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"

namespace {

// Turns a token into a call of the solver that values it. CalcValOfCombSpecialOrSchemeToken
// derives a template string from the token, CGFindTokenSolver scans the constant table for it, and
// the function found there writes the value into the same token. A result of 0 covers a token that
// does not qualify, a template without an entry and a solver that failed, so the trace is what
// tells them apart.
struct SolverEntry {
  std::string_view template_text;
  TokenSolver solver;
};

// In the order searched: the first exact match is taken.
constexpr std::array<SolverEntry, 24> solver_table{{
    {"AJ", AJSolver},         {"AJI", AJISolver},         {"ABC", ABCSolver},         {"ABCD", ABCDSolver},
    {"ABCJ", ABCJSolver},     {"ABCDJ", ABCDJSolver},     {"ABCJI", ABCJISolver},     {"ABCDJI", ABCDJISolver},
    {"ABCN", ABCNSolver},     {"ABCND", ABCNDSolver},     {"ABCNJ", ABCNJSolver},     {"ABCNDJ", ABCNDJSolver},
    {"ABCNJI", ABCNJISolver}, {"ABCNDJI", ABCNDJISolver}, {"FJ", FJSolver},           {"FJI", FJISolver},
    {"FGG", FGGSolver},       {"FGH", FGHSolver},         {"FGHJ", FGHJSolver},       {"FGHJI", FGHJISolver},
    {"NK", NKSolver},         {"L", LSolver},             {"M", MSolver},             {"MGH", MGHSolver},
}};

}  // namespace

// Whole strings are compared, so "ABC" is not taken for "ABCD" and the order of the entries
// matters only for duplicates.
TokenSolver CGFindTokenSolver(std::string_view template_text) {
  for (const SolverEntry& entry : solver_table)
    if (entry.template_text == template_text) return entry.solver;
  return nullptr;
}

int CalcValOfCombSpecialOrSchemeToken(token_list_rec* token) {
  cg_trace("\nCalcValOfCombSpecialOrSchemeToken: Token [%s]\n", token->text ? token->text : "");
  const bool table_without_column = token->table[0] && !token->columns[0][0];
  if (!token->sub_tokens && token->kind != token_kind::special && token->kind != token_kind::scheme &&
      !table_without_column)
    return 0;
  // Parts win over the kind: a scheme token with sub-tokens is looked up by the template they
  // spell, not by "M".
  const std::string template_text = token->sub_tokens ? CGBuildTemplate(token->sub_tokens)
                                    : token->kind == token_kind::scheme ? "M"
                                                                        : "L";
  cg_trace("\nCalcValOfCombSpecialOrSchemeToken: Template [%s]\n", template_text.c_str());
  const TokenSolver solver = CGFindTokenSolver(template_text);
  return solver ? solver(token) : 0;
}
