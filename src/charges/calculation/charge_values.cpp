// One charge made: the repository row started from the working values, the
// base calculation solved, the charge valued from its rate (amount,
// percentage or free goods) and converted into base and transaction
// currency, and the row added to the caller's list.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/core/values/strings.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/calculation/charge_chain.h"
#include "src/charges/calculation_state.h"
#include "src/charges/criteria/criteria_solver.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/expression_operators.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/charges/token_value.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Turns the working values of one chosen rate line into a finished repository row. LetsCalculate
// starts the row, solves the base, has CGCalculateCharge value the charge in its own currency, and
// lets FormatAmountFields copy and convert it before the row is appended. A failure at one of
// these steps drops the row, and the count of charges rises only after the append. The steps share
// cg_working and cgglob, so the chain above must have set the codes, qualifiers and rate first.
constexpr int print_totals = 5;
constexpr int rate_decimals = 6;

// Null text counts as empty, and the result is cut to the field and terminated. The format sets
// the padding: "%-3.3s" makes three blanks of an empty text, whereas "%s" leaves the field empty.
template <std::size_t N>
void charge_values_set_text(char (&field)[N], const char* format, const char* text) {
  std::snprintf(field, N, format, text ? text : "");
}

bool same_text(const char* a, const char* b) { return _scomp(a, b) == 0; }

// "TRANCURR" and "BASECURR" stand for the calculation's currencies.
const char* resolved(const char* qualifier) {
  if (same_text(qualifier, "TRANCURR")) return cgglob.TransactionCurrency;
  if (same_text(qualifier, "BASECURR")) return cgglob.BaseCurrency;
  return qualifier ? qualifier : "";
}

bool empty_text(const char* text) { return !text || !text[0]; }

// The repository row of the charge in progress, before its amounts.
void start_row(cgrepos_rec& row) {
  // Fields not set below, and print totals that cannot be solved, stay zero because of this.
  std::memset(&row, 0, sizeof row);
  // The three keys are copied at the full width of their fields, so each key builder must supply
  // at least that many bytes.
  std::memcpy(row.repos_key1, CGRepKey('Y', cg_working.charge_class, cgglob.EntityQualifier, cgglob.EntityKey, ""),
              sizeof row.repos_key1);
  std::memcpy(row.repos_key2,
              CGRepPeriodKey(cgglob.Year, cgglob.Period, cg_working.scheme, cg_working.criteria_id,
                             cg_working.charge_code),
              sizeof row.repos_key2);
  std::memcpy(row.repos_key3, CGEntitySchemeKey(cgglob.EntityQualifier, cgglob.EntityKey, cg_working.scheme),
              sizeof row.repos_key3);
  charge_values_set_text(row.chcodedet, "%s", cg_working.detail_sequence);
  charge_values_set_text(row.rcode, "%s", cg_working.rate_code);
  charge_values_set_text(row.rcodedet, "%s", cg_working.rate_sequence);
  charge_values_set_text(row.lineord, "%s", cgglob.LineOrOrder);
  charge_values_set_text(row.account_code, "%s", cgglob.Account);
  charge_values_set_text(row.calcudate, "%.8s", cgglob.SystemDate);
  charge_values_set_text(row.gl_code, "%s", cg_working.gl_code);
  // Solves the tokens PRINTTOTAL1 to PRINTTOTAL5 for this detail line into slots 0 to 4. A result
  // that is not text is reported and leaves its slot empty, but does not stop the charge.
  for (int n = 1; n <= print_totals; ++n) {
    char token[32];
    std::snprintf(token, sizeof token, "PRINTTOTAL%1d", n);
    TokenValue value = SolveSingleToken(token, "cg_chg_code_detail", cg_working.detail_sequence);
    if (value.type == tvtype::text) charge_values_set_text(row.print_totals[n - 1], "%-10.10s", tv_text(value));
    else cg_report("no_total_token", {token});
    CGFreeTokenValue(&value);
  }
  CGChargeTypeName(cg_working.g_charge_type, row.chg_type);
}

// The base value from the detail's base calculation: false when the charge
// cannot be made.
bool solve_base(double* base) {
  *base = 0;
  // Cleared for each charge, since cg_working outlives it and a mark left by an earlier one would
  // spoil this row's base qualifier.
  cg_working.invalid_charge = false;
  char* text = nullptr;
  CGBaseCalcText(&text, cg_working.g_basefield);
  bool made = true;
  if (empty_text(text)) {
    // Without a base calculation only an amount can be made, with the base left at 0.
    made = cg_working.g_charge_type == cg_charge_type::amount;
  } else {
    int error_code = 0;
    if (!SolveBaseCalculation(text, base, &error_code)) {
      *base = 0;
      // In calculation mode 1 an undefined base still lets the charge go on, with base 0 and
      // marked invalid; FormatAmountFields then writes the mark into the row. Other errors, or
      // another mode, end the charge.
      made = cgglob.CalculationMode == 1 && error_code == cgcalc_error::undefined;
      cg_working.invalid_charge = made;
    }
  }
  CGFree(text);
  return made;
}

// The charge value converted into the target currency: false (reported)
// when no rate leads there.
bool convert(const char* target, const cgrepos_rec& row, double* converted) {
  // The conversion gets the year without its first two digits: "2024" becomes "24". The length
  // test keeps the pointer from running past a shorter text.
  const char* year = std::strlen(cgglob.Year) > 2 ? cgglob.Year + 2 : "";
  if (CGGetRateAndConvert(target, year, row.chg_qual, cgglob.CurrencyType, cgglob.Period, cgglob.EffectiveDate,
                          cgglob.BaseCurrency, row.chg_value, converted))
    return true;
  cg_report("no_currency_rate", {target, cgglob.CurrencyType, year, cgglob.Period, cgglob.SystemDate});
  return false;
}

}  // namespace

int CGChargeTypeName(int charge_type, char* destination) {
  static const char* const names[] = {"AMT", "PCT", "FOC"};
  // Guards the index into the names; the header's three type constants are exactly 0 to 2.
  if (charge_type < 0 || charge_type > 2) {
    destination[0] = '\0';
    return 0;
  }
  std::snprintf(destination, 4, "%s", names[charge_type]);
  return 1;
}

int CalcPCTCharge(cg_charge_rec* charge, double base_value, const char* base_qualifier, const cg_rate& rate) {
  charge->rate_value.amount = rate.value;
  charge_values_set_text(charge->rate_qualifier, "%s", "PERCENTAGE");
  charge->base_value = cg_round_value(base_value);
  charge_values_set_text(charge->base_qualifier, "%-3.3s", base_qualifier);
  // Worked from the unrounded base, not from the rounded one stored above, so rounding happens
  // once: 240 at 12.5 gives 240 * 12.5 / 100 = 30.
  charge->charge_value = cg_round_value(base_value * rate.value / 100);
  charge_values_set_text(charge->charge_qualifier, "%-3.3s", base_qualifier);
  return 1;
}

int CGCalculateCharge(int charge_type, double base_value, const char* base_qualifier, const cg_rate& rate,
                      const char* rate_qualifier, cg_charge_rec* charge) {
  const char* base_currency = resolved(base_qualifier);
  const char* rate_currency = resolved(rate_qualifier);
  std::memset(charge, 0, sizeof *charge);
  charge->type = charge_type;
  switch (charge_type) {
    case cg_charge_type::amount:
      charge->rate_value.amount = rate.value;
      charge_values_set_text(charge->rate_qualifier, "%-3.3s", rate_currency);
      charge->base_value = base_value;
      // With a base qualifier the charge is rate times base, so 2.5 on a base of 12 gives 30.
      // Without one the field stays empty from the clearing above.
      if (!empty_text(base_currency)) charge_values_set_text(charge->base_qualifier, "%-10.10s", base_currency);
      // Without a base the rate is a fixed amount, taken as it stands.
      charge->charge_value = empty_text(base_currency) ? rate.value : cg_round_value(rate.value * base_value);
      charge_values_set_text(charge->charge_qualifier, "%-3.3s", rate_currency);
      return 1;
    case cg_charge_type::percentage:
      return CalcPCTCharge(charge, base_value, base_currency, rate);
    case cg_charge_type::free_goods:
      // Free goods use the text member of the union, so readers must look at the type before they
      // touch rate_value. The wider qualifier keeps warehouse and product, and the charge itself
      // has no value or currency.
      charge_values_set_text(charge->rate_value.text, "%-10.10s", rate.text);
      charge_values_set_text(charge->rate_qualifier, "%-22.22s", rate_currency);
      charge->base_value = base_value;
      charge_values_set_text(charge->base_qualifier, "%-22.22s", base_currency);
      charge->charge_value = 0;
      return 1;
    default:
      cg_report("invalid_charge_type", {"CGCalculateCharge"});
      return 0;
  }
}

int FormatAmountFields(cgrepos_rec* row, const cg_charge_rec* charge) {
  row->baseval = charge->base_value;
  switch (charge->type) {
    case cg_charge_type::amount:
    case cg_charge_type::percentage: {
      // An amount is in the currency of its rate, a percentage in that of
      // its base.
      const bool amount = charge->type == cg_charge_type::amount;
      // Right-aligned in 20 characters with six decimals: 12.5 becomes "12.500000" behind eleven
      // blanks.
      std::snprintf(row->rateval, sizeof row->rateval, "%20.*f", rate_decimals, charge->rate_value.amount);
      charge_values_set_text(row->ratequal, amount ? "%-3.3s" : "%s", charge->rate_qualifier);
      charge_values_set_text(row->basequal, amount ? "%s" : "%-3.3s", charge->base_qualifier);
      row->chg_value = charge->charge_value;
      charge_values_set_text(row->chg_qual, "%s", amount ? row->ratequal : row->basequal);
      break;
    }
    default: {
      char rate_text[sizeof charge->rate_value.text];
      std::memcpy(rate_text, charge->rate_value.text, sizeof rate_text);
      rate_text[sizeof rate_text - 1] = '\0';
      charge_values_set_text(row->rateval, "%-10.10s", rate_text);
      charge_values_set_text(row->ratequal, "%-22.22s", charge->rate_qualifier);
      charge_values_set_text(row->basequal, "%-22.22s", charge->rate_qualifier);
      row->chg_value = 0;
      row->chg_qual[0] = '\0';
      break;
    }
  }
  // Must come after the charge qualifier is set: a percentage takes its currency from the base
  // qualifier, which this overwrites.
  if (cgglob.CalculationMode == 1 && cg_working.invalid_charge) charge_values_set_text(row->basequal, "%s", "INVALID_CHARGE");
  if (charge->type == cg_charge_type::free_goods) {
    row->basecurrval = row->trancurrval = 0;
    row->basecurrqual[0] = row->trancurrqual[0] = '\0';
    return 1;
  }
  charge_values_set_text(row->basecurrqual, "%s", cgglob.BaseCurrency);
  charge_values_set_text(row->trancurrqual, "%s", cgglob.TransactionCurrency);
  // Each target is converted from the charge's own currency, not one from the other, and a charge
  // already in the target currency is copied without looking up a rate.
  if (same_text(row->chg_qual, row->basecurrqual)) row->basecurrval = row->chg_value;
  else if (!convert(row->basecurrqual, *row, &row->basecurrval)) return 0;
  if (same_text(row->chg_qual, row->trancurrqual)) row->trancurrval = row->chg_value;
  else if (!convert(row->trancurrqual, *row, &row->trancurrval)) return 0;
  // Only for order-level charges that are not zero, and only once both currency values stand in
  // the row.
  if (same_text(cgglob.LineOrOrder, "O") && row->chg_value != 0) CGRecordThresholdLines(row);
  return 1;
}

int LetsCalculate() {
  cgrepos_rec row;
  start_row(row);
  double base = 0;
  if (!solve_base(&base)) return 0;
  cg_working.g_base_value = base;
  cg_rate rate;
  switch (cg_working.g_charge_type) {
    case cg_charge_type::amount:
      rate.letter = 'A';
      // Text that does not start with a number gives a rate of 0, without a message.
      rate.value = std::atof(cg_working.rate_value);
      break;
    case cg_charge_type::percentage:
      rate.letter = 'P';
      rate.value = std::atof(cg_working.rate_value);
      break;
    default:
      rate.letter = 'F';
      charge_values_set_text(rate.text, "%-10.10s", cg_working.rate_value);
      break;
  }
  cg_charge_rec charge;
  if (!CGCalculateCharge(cg_working.g_charge_type, base, cg_working.base_qualifier, rate, cg_working.rate_qualifier,
                         &charge))
    return 0;
  // Free goods on a base of 0 make no row. Amounts and percentages that come to 0 are still added.
  if (charge.type == cg_charge_type::free_goods && base == 0) return 0;
  if (!FormatAmountFields(&row, &charge)) return 0;
  // The row is local, and counts as a charge only once the append has succeeded; without a created
  // list nothing is made.
  if (!list_created(cgglob.RepositoryList) || !CGRepAddToList(cgglob.RepositoryList, &row)) return 0;
  ++cg_working.charges_made;
  return -1;
}
