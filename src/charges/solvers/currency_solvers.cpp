// The currency solvers: an amount, or the charges of a scheme, converted from
// one currency to another; the rate look-up and its arithmetic, which the
// calculation shares.
#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_support.h"
#include "src/charges/solvers/solver_support.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_kinds.h"
#include "src/pricing/currency/exchange_rate.h"

namespace {

// A rate of the pair: true with its rate and operator. The status code is
// left at 1 when one exists, else 0.
bool rate_of(const char* first, const char* year, const char* second, const char* type, const char* period,
             const char* date, double* rate, char* rate_operator) {
  // A result of zero or more means found, and the row is then taken from the global current_rate.
  const bool found = exchange_rate_read(first, year, second, type, period, date, "") >= 0;
  *Geterrcode() = found ? 1 : 0;
  // When nothing is found, the caller's rate and operator stay untouched.
  if (found) {
    *rate = current_rate.rate;
    rate_operator[0] = current_rate.currency_operator[0];
    rate_operator[1] = '\0';
  }
  return found;
}

// Tells which look-up succeeded; with none, the converted value has not been written.
enum class Path { none, direct, reverse };

// The value in currency to of a value in currency from: by the rate of
// (to, from) applied (direct), else of (from, to) applied the other way
// round (reverse).
Path convert_pair(const char* to, const char* from, const char* year, const char* type, const char* period,
                  const char* date, double value, double* converted) {
  double rate = 0;
  char rate_operator[2];
  // The pair as asked for has priority. A value of 100 with rate 1.25 and operator "*" gives 125.
  if (rate_of(to, year, from, type, period, date, &rate, rate_operator)) {
    *converted = CGApplyRate(value, rate, rate_operator, cg_value_decimals);
    return Path::direct;
  }
  // The row found here describes the opposite conversion, so its operator is inverted: a value of
  // 100 with rate 1.25 and "*" is divided and gives 80, while with "/" it is multiplied and gives
  // 125.
  if (rate_of(from, year, to, type, period, date, &rate, rate_operator)) {
    *converted = CGApplyRate(value, rate, rate_operator[0] == '*' ? "/" : "*", cg_value_decimals);
    return Path::reverse;
  }
  return Path::none;
}

// What sets the three solvers apart: which kind of sub-token carries the amount, and whether the
// target currency comes from a second qualifier or from a currency code sub-token.
struct CurrencySolver {
  const char* name;
  int value_kind;  // F the amount, or M the scheme's charges
  bool two_qualifiers;  // FGG: from the first G to the second
};

// Looks up a sub-token and traces the given message when there is none, so callers can simply
// return 0. A null after searches from the start.
bool part(const token_list_rec* token, int kind, const char* after, const char* missing, token_list_rec* found) {
  if (cg_find_part(token, kind, after, found)) return true;
  cg_trace("%s", missing);
  return false;
}

// Shared by the three solvers. Returns -1 once the token holds the converted amount, and 0 when a
// sub-token or a rate is missing; the token then keeps the number 0 set at the start.
int currency_solvers_convert(token_list_rec* token, const CurrencySolver& solver, const char* missing_value,
            const char* missing_from, const char* missing_to) {
  cg_trace_solver(solver.name, token);
  cg_set_token_number(token, 0);
  token_list_rec value, from, to;
  if (!part(token, solver.value_kind, nullptr, missing_value, &value)) return 0;
  if (solver.two_qualifiers) {
    // Both currencies are sub-tokens of the same kind, told apart only by position: the first is
    // sought after the value, the second after the first. Without the starting sequence the second
    // search would find the first qualifier again.
    if (!part(token, token_kind::currency_value_qualifier, value.sequence, missing_from, &from) ||
        !part(token, token_kind::currency_value_qualifier, from.sequence, missing_to, &to))
      return 0;
  } else if (!part(token, token_kind::currency_value_qualifier, nullptr, missing_from, &from) ||
             !part(token, token_kind::currency_code, nullptr, missing_to, &to)) {
    return 0;
  }
  // The look-up takes the year without its first two characters: "2024" becomes "24", and a year
  // of two characters or fewer becomes empty.
  const char* year = std::strlen(cgglob.Year) > 2 ? cgglob.Year + 2 : "";
  // A value that is not a number counts as 0 here.
  const double amount = cg_part_number(value);
  double converted = 0;
  // The two currencies and the amount come from the token; type, period, date and base currency
  // come from cgglob, so they must be set before solving.
  if (!CGGetRateAndConvert(cg_part_text(to), year, cg_part_text(from), cgglob.CurrencyType, cgglob.Period,
                           cgglob.EffectiveDate, cgglob.BaseCurrency, amount, &converted)) {
    cg_trace("\n%s: Currency conversion failed\n", solver.name);
    cg_trace("\tFrom currency : [%s]\n", cg_part_text(from));
    cg_trace("\tTo currency   : [%s]\n", cg_part_text(to));
    // This is the full year, while the look-up was given the shortened one.
    cg_trace("\tYear          : [%s]\n", cgglob.Year);
    cg_trace("\tPeriod        : [%s]\n", cgglob.Period);
    cg_trace("\tEffective date: [%s]\n", cgglob.EffectiveDate);
    cg_trace("\tCurrency type : [%s]\n", cgglob.CurrencyType);
    return 0;
  }
  converted = cg_round_value(converted);
  tv_set_number(token->value, converted);
  cg_trace("\n%s: Converted [%f] --> [%f]\n", solver.name, amount, converted);
  return -1;
}

}  // namespace

int FGGSolver(token_list_rec* token) {
  return currency_solvers_convert(token, {"FGGSolver", token_kind::currency_value, true}, "\nFGGSolver: No CGCURRVAL sub-token found\n",
                 "\nFGGSolver: No 1st CGCURRVALQUAL token found\n", "\nFGGSolver: No 2nd CGCURRVALQUAL token found\n");
}

int FGHSolver(token_list_rec* token) {
  return currency_solvers_convert(token, {"FGHSolver", token_kind::currency_value, false}, "\nFGHSolver: No CGCURRVAL sub-token found\n",
                 "\nFGHSolver: No CGCURRVALQUAL sub-token found\n", "\nFGHSolver: No CGCURRCODE sub-token found\n");
}

// The scheme sub-token must already hold its number, since nothing here solves it.
int MGHSolver(token_list_rec* token) {
  return currency_solvers_convert(token, {"MGHSolver", token_kind::scheme, false}, "\nMGHSolver: No CGSCHEME sub-token found\n",
                 "\nMGHSolver: No CGCURRVALQUAL sub-token found\n", "\nMGHSolver: No CGCURRCODE sub-token found\n");
}

// Only "/" divides; a null or other operator multiplies. A value of 10 with rate 4 gives 2.5 or
// 40. Division by a zero rate gives 0.
double CGApplyRate(double value, double rate, const char* rate_operator, int decimals) {
  double result;
  if (rate_operator && rate_operator[0] == '/')
    result = rate == 0 ? 0 : value / rate;
  else
    result = value * rate;
  return vemoround(result, decimals, 0);
}

// Tries the pair itself in both directions, then the way through the base currency. Returns -1 on
// success and 0 on failure. The status code set by rate_of reflects the last look-up made, so it
// is 1 on success and 0 on failure.
int CGGetRateAndConvert(const char* to_currency, const char* year, const char* from_currency,
                        const char* currency_type, const char* period, const char* effective_date,
                        const char* base_currency, double value, double* converted) {
  cg_trace("\nCGGETRATEAndConvert: Parameters ...\n");
  cg_trace("\tTo currency          : [%s]\n", to_currency);
  cg_trace("\tYear                 : [%s]\n", year);
  cg_trace("\tFrom currency        : [%s]\n", from_currency);
  cg_trace("\tCurrency type        : [%s]\n", currency_type);
  cg_trace("\tPeriod               : [%s]\n", period);
  cg_trace("\tDate                 : [%s]\n", effective_date);
  cg_trace("\tBase currency        : [%s]\n", base_currency);
  cg_trace("\tFrom value           : [%f]\n", value);
  switch (convert_pair(to_currency, from_currency, year, currency_type, period, effective_date, value, converted)) {
    case Path::direct: cg_trace("CGGetRateAndConvert: direct convert --> [%f]\n", *converted); return -1;
    case Path::reverse: cg_trace("CGGetRateAndConvert: reverse convert --> [%f]\n", *converted); return -1;
    case Path::none: break;
  }
  // Without a base currency there is no second way, and *converted keeps the caller's value.
  if (!base_currency || !base_currency[0]) {
    cg_trace("CGGetRateAndConvert: via-base convert --> [%f]\n", *converted);
    return 0;
  }
  // Local results keep *converted unchanged unless both steps succeed.
  double in_base = 0, result = 0;
  // The second step starts from the first one's rounded result, and each may use either direction.
  // For example, 100 multiplied by 2 gives 200 in the base currency, and dividing that by 4 gives
  // 50.
  if (convert_pair(base_currency, from_currency, year, currency_type, period, effective_date, value, &in_base) ==
          Path::none ||
      convert_pair(to_currency, base_currency, year, currency_type, period, effective_date, in_base, &result) ==
          Path::none)
    return 0;
  *converted = result;
  cg_trace("CGGetRateAndConvert: via-base convert --> [%f]\n", *converted);
  return -1;
}
