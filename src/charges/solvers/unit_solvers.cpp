// The unit solvers: a quantity converted from its unit to another, for a
// product's own conversions when the token names one, and the part or full
// units of the result; the unit conversion the calculation shares.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/charges/engine_support.h"
#include "src/charges/solvers/solver_support.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_kinds.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"

namespace {

// Values tokens whose parts give a quantity, its unit and a target unit. The public solvers differ
// only in the constant UnitSolver they pass, which tells unit_solvers_convert whether a product
// part and a PART/FULL qualifier are needed too. That function collects the parts, hands their
// texts to Templateconvunit, splits the result with CGResolvePartFull where asked, and stores the
// number as its last step. Each failing step is traced and ends the work with 0.
struct UnitSolver {
  const char* name;
  bool for_product;       // N: the product whose conversions apply
  bool part_or_full;      // D: "PART" or "FULL" of the result
  const char* converted;  // the trace of the result
  const char* unresolved; // the trace of a qualifier that is neither
};

// The empty last text is not reached, because the qualifier step runs only for solvers with
// part_or_full set.
constexpr UnitSolver abc{"ABCSolver", false, false, "ABCSolver: From [%f] --> [%f]\n", ""};
constexpr UnitSolver abcd{"ABCDSolver", false, true, "ABCDSolver: From [%f] --> [%f]\n",
                          "ABCDSolver: Failed to resolve PART/FULL\n"};
constexpr UnitSolver abcn{"ABCNSolver", true, false, "ABCNSolver: Converted [%f] --> [%f]\n", ""};
constexpr UnitSolver abcnd{"ABCNDSolver", true, true, "ABCNDSolver: Converted [%f] --> [%f]\n",
                           "ABCNDSolver: Resolve PART/FULL failed\n"};

// Searches from the head of the list, as no earlier part is passed, and traces the missing text so
// that the trace shows which part stopped the solver.
bool unit_solvers_part(const token_list_rec* token, const UnitSolver& solver, int kind, const char* missing,
          token_list_rec* found) {
  if (cg_find_part(token, kind, nullptr, found)) return true;
  cg_trace("%s: %s\n", solver.name, missing);
  return false;
}

int unit_solvers_convert(token_list_rec* token, const UnitSolver& solver) {
  cg_trace_solver(solver.name, token);
  // From here the token holds the number 0, so a failure return below leaves 0 and not an earlier
  // value. This also frees a text it held, which is why a plain tv_set_number is enough at the
  // end.
  cg_set_token_number(token, 0);
  token_list_rec quantity, from, to, product, qualifier;
  // The chain stops at the first missing part, so one failure is traced at most. Product and
  // qualifier are looked for only when the solver's flags ask for them, and stay unread otherwise.
  if (!unit_solvers_part(token, solver, token_kind::unit_value, "No CGUNITVAL sub-token (A)", &quantity) ||
      !unit_solvers_part(token, solver, token_kind::unit_value_qualifier, "No CGUNITVALQUAL sub-token (B)", &from) ||
      !unit_solvers_part(token, solver, token_kind::unit_code, "No CGUNITCODE sub-token (C)", &to) ||
      (solver.for_product &&
       !unit_solvers_part(token, solver, token_kind::condition, "No CGCONDITION sub-token (N)", &product)) ||
      (solver.part_or_full &&
       !unit_solvers_part(token, solver, token_kind::unit_code_qualifier, "No CGUNITCODEQUAL sub-token (D)", &qualifier)))
    return 0;
  const double value = cg_part_number(quantity);
  double converted = 0;
  if (!Templateconvunit(cg_part_text(from), cg_part_text(to), solver.for_product ? cg_part_text(product) : "",
                        value, &converted)) {
    cg_trace("%s: Unit conversion failed\n", solver.name);
    return 0;
  }
  // The same variable is input and output here; the input is passed by value, so storing the
  // result cannot disturb the calculation.
  if (solver.part_or_full && !CGResolvePartFull(converted, &converted, cg_part_text(qualifier))) {
    cg_trace("%s", solver.unresolved);
    return 0;
  }
  converted = cg_round_value(converted);
  tv_set_number(token->value, converted);
  cg_trace(solver.converted, value, converted);
  return -1;
}

}  // namespace

int ABCSolver(token_list_rec* token) { return unit_solvers_convert(token, abc); }
int ABCDSolver(token_list_rec* token) { return unit_solvers_convert(token, abcd); }
int ABCNSolver(token_list_rec* token) { return unit_solvers_convert(token, abcn); }
int ABCNDSolver(token_list_rec* token) { return unit_solvers_convert(token, abcnd); }

// Writes the converted value only on success, so after a 0 the caller's variable still has its old
// content.
int Templateconvunit(const char* from_unit, const char* to_unit, const char* product, double value,
                     double* converted) {
  cg_trace("\nTemplateconvunit: Conversion information\n");
  cg_trace("\tFrom unit       : [%s]\n", from_unit);
  cg_trace("\tTo unit         : [%s]\n", to_unit);
  cg_trace("\tProduct         : [%s]\n", product ? product : "");
  cg_trace("\tValue           : [%f]\n", value);
  // A blank unit is no unit here: the conversion would ask an operator.
  unit_rec from{}, to{};
  if (blank_text(from_unit, 6) || !unit_lookup(from_unit, &from, nullptr, nullptr, nullptr, nullptr)) {
    cg_trace("Templateconvunit: 'from' getunit failed\n");
    return 0;
  }
  if (blank_text(to_unit, 6) || !unit_lookup(to_unit, &to, nullptr, nullptr, nullptr, nullptr)) {
    cg_trace("Templateconvunit: 'to' getunit failed\n");
    return 0;
  }
  // The buffers take their size from the record's fields, so the copies follow if the field length
  // changes.
  char from_decimals[sizeof from.no_of_decs], to_decimals[sizeof to.no_of_decs];
  std::memcpy(from_decimals, from.no_of_decs, sizeof from_decimals);
  std::memcpy(to_decimals, to.no_of_decs, sizeof to_decimals);
  unit_conv_rec conversion{};
  double result = 0;
  if (!convert_qty_units(&from, &to, from_decimals, to_decimals, "", value, &conversion, product ? product : "", 99,
                         &result, 0)) {
    cg_trace("Templateconvunit: Conversion(convunit) failed\n");
    return 0;
  }
  *converted = cg_round_value(result);
  cg_trace("\tConverted value : [%f]\n", *converted);
  return -1;
}

int CGResolvePartFull(double value, double* result, const char* qualifier) {
  // Rounding comes before the floor so that a tiny conversion error does not lose a unit:
  // 2.9999999999 becomes 3, giving FULL 3 and PART 0. For 2.75 the results are 2 and 0.75. The
  // floor goes downwards for negatives too, so -2.75 gives -3 and 0.25.
  const double whole = cg_round_value(std::floor(cg_round_value(value)));
  const double fraction = cg_round_value(value - whole);
  if (std::strcmp(qualifier, "PART") == 0)
    *result = cg_round_value(fraction);
  else if (std::strcmp(qualifier, "FULL") == 0)
    *result = cg_round_value(whole);
  else
    return 0;
  return -1;
}
