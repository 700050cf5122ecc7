// The checks of a charge: codes, flags, pool rules, dates, quantities,
// periods, the price period against the charge period, credits, and the
// allowance periods of its price categories.
#include "src/contracts/contract_charges/charge_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/field_input.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/keys/contract_readers.h"
#include "src/contracts/periods/period_checks.h"
#include "src/contracts/price_categories/period_fit.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/contracts/records/contract_lookups.h"
#include "src/contracts/records/field_checks.h"
#include "src/contracts/tables/contract_run_rows.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/validation.h"
#include "src/pricing/nominal/narratives.h"

namespace {

// The checks return either this or the number of the field to go back to, so callers must compare
// with passed and not test for zero.
constexpr int passed = -1;

int charge_checks_field(const char* name) { return getfieldno(name, 0); }

// The message, then the field to go back to.
int refuse(const char* field_name, const char* message, const char* text = nullptr, const char* text2 = nullptr,
           const char* text3 = nullptr) {
  // Lets a check show its message and leave in one return statement; the result is the field
  // number, never passed.
  fpopmsg(message, text, text2, text3, nullptr);
  return charge_checks_field(field_name);
}

// Only the first character counts and case matters, so 'y' is not 'Y'.
bool is(const char* code, char value) { return code[0] == value; }
bool blank_code(const char* code) { return code[0] == '\0' || code[0] == ' '; }

// A variable charge has a usage type and no quantity entered. The entered text is tested because
// the number cannot tell blank from zero: with a usage type, "" makes the charge variable, while
// "0" makes it fixed.
bool variable(const rbcharg_rec& charge, const charge_texts& texts) {
  return !blank_text(charge.usage_type, keywidth::usage_type) && blank_text(texts.charge_quantity, 20);
}

// Settles the single-letter codes first, because the pool, combination and credit checks below
// compare them with fixed letters. The string given to CharCheck lists the letters accepted;
// invoice_rel_to may also be blank.
int codes_check(rbcharg_rec* c) {
  if (!CharCheck("DC", c->debit_or_credit[0], "debit_or_credit", 0)) return charge_checks_field("debit_or_credit");
  if (!CharCheck("CSE", c->cycle_date_type[0], "cycle_date_type", 0)) return charge_checks_field("cycle_date_type");
  if (!CharCheck(" SE", c->invoice_rel_to[0], "invoice_rel_to", 0)) return charge_checks_field("invoice_rel_to");
  if (!YesNoCheck(c->equip_related, "equip_related", 0)) return charge_checks_field("equip_related");
  if (!YesNoCheck(c->pool_usage, "pool_usage", 0)) return charge_checks_field("pool_usage");
  if (!YesNoCheck(c->average_usage, "average_usage", 2)) return charge_checks_field("average_usage");
  return passed;
}

// With pool usage on, each pool field needs a code from its own set. With it off they must all be
// blank, and average usage may be blank or 'N', so that no pool setting stays behind on a charge
// that does not pool.
int pool_fields_check(const rbcharg_rec& c) {
  if (is(c.pool_usage, 'Y')) {
    if (!(is(c.pool_min_max, 'Y') || is(c.pool_min_max, 'N') || is(c.pool_min_max, 'S')))
      return refuse("pool_min_max", "pool_min_max");
    if (!(c.pool_min_max_act[0] >= '1' && c.pool_min_max_act[0] <= '4'))
      return refuse("pool_min_max_act", "pool_min_max_act");
    if (!(is(c.pool_allowance, 'Y') || is(c.pool_allowance, 'N') || is(c.pool_allowance, 'S')))
      return refuse("pool_allowance", "pool_allowance");
    return passed;
  }
  if (!(blank_code(c.average_usage) || is(c.average_usage, 'N'))) return refuse("average_usage", "average_not_reqd");
  if (!blank_code(c.pool_min_max)) return refuse("pool_min_max", "min_max_not_reqd");
  if (!blank_code(c.pool_min_max_act)) return refuse("pool_min_max_act", "min_max_act_not_reqd");
  if (!blank_code(c.pool_allowance)) return refuse("pool_allowance", "pool_allow_not_reqd");
  return passed;
}

int reference_check(rbcharg_rec* c) {
  if (!YesNoCheck(c->defer_gl_post, "defer_gl_post", 0)) return charge_checks_field("defer_gl_post");
  // narrative_check, like usage_type_check below, answers -1 when the code is in order.
  if (narrative_check("028", fit_text(c->charge_type, 10).c_str(), 1, 1) != -1) return charge_checks_field("charge_type");
  // valid_date_range may name the date at fault through focus; if it leaves 0, the cursor goes to
  // the end date.
  int focus = 0;
  if (!valid_date_range(c->effective_from, c->effective_to, "", "", &focus, 0))
    return focus ? focus : charge_checks_field("effective_to");
  // A blank category is refused before the lookup, so that the operator is told it is required and
  // not that it is undefined.
  if (blank_text(c->def_price_category, keywidth::category))
    return refuse("def_price_category", "price_category_reqd");
  cenacode_rec code{};
  const std::string category = fit_text(c->def_price_category, 10);
  if (!narrative_code_read("032", category.c_str(), &code)) {
    // A code that cannot be read is said so, not refused as no category.
    if (const int failure = narrative_code_read_failure())
      return refuse("def_price_category", "narr_code_not_read", trimmed_right(category).c_str(), "032",
                    std::to_string(failure).c_str());
    return refuse("def_price_category", "category_not_defined");
  }
  return passed;
}

// Turns the entered texts into the numbers of the record and fills *usage, which combination_check
// needs later.
int quantities_check(rbcharg_rec* c, charge_texts* t, const rbcharg_rec* stored, rbutype_rec* usage) {
  if (!AmountCheck(t->discount_percent, &c->discount_percent, PercentDecimals(), 2 | 8 | 16, "discount_percent"))
    return charge_checks_field("discount_percent");
  if (usage_type_check(fit_text(c->usage_type, 10).c_str(), 2, usage) != -1) return charge_checks_field("usage_type");
  // An existing charge may not move to a usage type with fewer decimals. From 2 decimals to 0 is
  // refused, as 2 > 0; from 0 to 2 passes. A new charge has no stored row and skips this.
  if (stored && fit_text(stored->usage_type, 10) != fit_text(c->usage_type, 10)) {
    const int old_decimals = UsageTypeDecimals(stored->usage_type), new_decimals = UsageTypeDecimals(c->usage_type);
    if (old_decimals > new_decimals)
      return refuse("usage_type", "prev_usage_dps_more", std::to_string(new_decimals).c_str(),
                    trimmed_right(fit_text(stored->usage_type, 10)).c_str(), std::to_string(old_decimals).c_str());
  }
  // A quantity has meaning only in the units of a usage type, so one entered without a type is
  // refused, even "0".
  if (!blank_text(t->charge_quantity, 20) && blank_text(c->usage_type, keywidth::usage_type))
    return refuse("charge_quantity", "invalid_usage_comb");
  // All three quantities are checked with the decimals of the usage type just entered, not of the
  // stored one.
  const int decimals = UsageTypeDecimals(c->usage_type);
  if (!AmountCheck(t->charge_quantity, &c->charge_quantity, decimals, 2 | 8, "charge_quantity"))
    return charge_checks_field("charge_quantity");
  if (!AmountCheck(t->minimum_quantity, &c->minimum_quantity, decimals, 2 | 8, "minimum_quantity"))
    return charge_checks_field("minimum_quantity");
  if (!AmountCheck(t->maximum_quantity, &c->maximum_quantity, decimals, 2 | 8, "maximum_quantity"))
    return charge_checks_field("maximum_quantity");
  // A maximum of 0 sets no upper limit: minimum 10 with maximum 0 passes, while minimum 10 with
  // maximum 5 is refused. Equal values pass.
  if (c->maximum_quantity > 0 && c->maximum_quantity < c->minimum_quantity)
    return refuse("minimum_quantity", "min_greater_max");
  return passed;
}

int period_check(const char* count_field, const char* unit_field, period_texts& texts, contract_period& period,
                 int options) {
  // PeriodCheck fills count and unit from the texts and answers 0 when they are in order; that 0
  // is turned into passed, the value the other checks use.
  const int failed =
      PeriodCheck(count_field, unit_field, texts.count, &period.count, texts.unit, period.unit, options);
  return failed ? failed : passed;
}

// Reads the five periods from their texts, each with its own allowance for blank, unlimited or
// negative entries. Only the charge period has no such option.
int periods_check(rbcharg_rec* c, charge_texts* t) {
  using namespace periodopt;
  if (int f = period_check("charge_lag", "charge_lag_mess", t->charge_lag, c->charge_lag, blank_allowed); f != passed)
    return f;
  if (int f = period_check("charge_term", "charge_term_mess", t->charge_term, c->charge_term,
                           blank_allowed | unlimited_allowed);
      f != passed)
    return f;
  if (int f = period_check("charge_period", "charge_period_mess", t->charge_period, c->charge_period, 0);
      f != passed)
    return f;
  if (int f = period_check("price_period", "price_period_mess", t->price_period, c->price_period,
                           blank_allowed | unlimited_allowed);
      f != passed)
    return f;
  // The price period can be compared only after both periods have been read above. A count of 0 or
  // less has no length to compare and is skipped; a different unit and a length that does not fit
  // each have their own message.
  if (c->price_period.count > 0) {
    const int fit = PeriodFitsCharge(c->price_period, c->charge_period);
    if (fit == periodfit::other_unit) return refuse("price_period", "price_charge_per_err");
    if (fit == periodfit::not_multiple) return refuse("price_period", "pr_per_chg_per_err");
  }
  return period_check("invoice_lag", "invoice_lag_mess", t->invoice_lag, c->invoice_lag,
                      blank_allowed | negative_allowed);
}

// Checks fields against each other, so it must run after quantities_check and periods_check have
// filled the usage row and the periods.
int combination_check(rbcharg_rec* c, const charge_texts& t, const rbutype_rec& usage) {
  // The rule code is optional, but one that is given must exist in rbgar.
  if (!blank_text(c->gl_rule_code, 10)) {
    rbgar_rec rule{};
    if (!FileGetRow(rbgar_file, 1, fit_text(c->gl_rule_code, 10).c_str(), &rule, nullptr, -1, 0))
      return charge_checks_field("gl_rule_code");
  }
  if (!YesNoCheck(c->pro_rata, "pro_rata", 0)) return charge_checks_field("pro_rata");
  // A variable charge has more limits than a fixed one. It may not have a negative invoice lag,
  // which periods_check lets through for any charge, and it may not be charged pro rata.
  const bool is_variable = variable(*c, t);
  if (is(c->cycle_date_type, 'C') && c->charge_cycle_date == 0)
    return refuse("charge_cycle_date", "invalid_cycle_comb");
  if (is_variable && c->invoice_lag.count < 0) return refuse("charge_cycle_date", "invoice_lag_negative");
  // An invoice lag with a unit needs 'S' or 'E' to count from; codes_check still allows a blank
  // here.
  if (!blank_code(c->invoice_lag.unit) && blank_code(c->invoice_rel_to))
    return refuse("invoice_rel_to", "invoice_rel_to_blank");
  if (is(c->pro_rata, 'Y') && is_variable) return refuse("charge_quantity", "charge_qty_pro_rata");
  // pool_fields_check has already limited the codes, so only their combinations remain. Min/max
  // 'Y' needs average 'N' and action 2, 3 or 4; 'N' needs action 1; 'S' takes any action, but 2
  // and 3 still need average 'N'. A fixed charge must have 'S'.
  if (is(c->pool_usage, 'Y')) {
    if (!is(c->equip_related, 'Y')) return refuse("equip_related", "pool_equip_related");
    if (!(is(c->cycle_date_type, 'C') || is(c->cycle_date_type, 'S')))
      return refuse("cycle_date_type", "pool_cycle_date_type");
    if (is(c->pool_min_max, 'Y') && !is(c->average_usage, 'N')) return refuse("average_usage", "average_must_be_N");
    if (is(c->pool_min_max, 'N') && !is(c->pool_min_max_act, '1'))
      return refuse("pool_min_max_act", "pool_act_must_be_1");
    if (is(c->pool_min_max, 'Y') && is(c->pool_min_max_act, '1'))
      return refuse("pool_min_max_act", "pool_act_must_be_234");
    if ((is(c->pool_min_max_act, '2') || is(c->pool_min_max_act, '3')) && !is(c->average_usage, 'N'))
      return refuse("pool_min_max_act", "average_must_be_N");
    if (!is_variable && !is(c->pool_min_max, 'S')) return refuse("pool_min_max", "pool_min_max_S");
  }
  // The usage type must be recorded where the charge applies: an equipment charge refuses types
  // recorded against 'S', any other charge refuses 'B' and 'C'. A fixed charge takes no recorded
  // usage into this test.
  if (is_variable) {
    if (is(c->equip_related, 'Y') && is(usage.record_against, 'S'))
      return refuse("usage_type", "equip_Y_record_S");
    if (is(c->equip_related, 'N') && (is(usage.record_against, 'B') || is(usage.record_against, 'C')))
      return refuse("usage_type", "equip_N_record_BC", std::string(1, usage.record_against[0]).c_str());
  }
  return passed;
}

// Checks a crediting pair from both ends, whichever of the two charges is being edited. The
// charge's key holds the contract at 0, the group at 15 and its own number at 25; the credited
// charge is looked for in the same contract and group.
int credit_check(const rbcharg_rec& c, const charge_texts& t) {
  const std::string owner(c.key, keywidth::contract), group(c.key + 15, keywidth::group),
      own(c.key + 25, keywidth::charge), credited = fit_text(c.credit_charge_no, keywidth::charge);
  // This charge credits nothing, but another may credit it. It must then remain a fixed debit, or
  // an edit here would break the rules that the other charge was checked against.
  if (blank_text(credited.c_str(), keywidth::charge)) {
    char credited_by[11] = "";
    if (!credited_by_charge(owner.c_str(), group.c_str(), own.c_str(), own.c_str(), credited_by)) return passed;
    if (!is(c.debit_or_credit, 'D')) return refuse("debit_or_credit", "rev_charge_debit");
    if (variable(c, t)) return refuse("usage_type", "rev_charge_fixed");
    return passed;
  }
  // From the crediting side the charge must be variable and a debit, and may not name itself.
  // These tests need no read and come before the target is fetched.
  if (!variable(c, t)) return refuse("usage_type", "credit_must_be_var");
  if (!is(c.debit_or_credit, 'D')) return refuse("credit_charge_no", "dc_must_be_D");
  if (credited == own) return refuse("credit_charge_no", "cannot_credit_self");
  rbcharg_rec target{};
  if (!FileGetRow(rbcharg_file, 1, ChargeKey(owner.c_str(), group.c_str(), credited.c_str()), &target, nullptr, 0, 0))
    return refuse("credit_charge_no", "actual_missing");
  // The target is a stored row without entered texts, so the flag charge_quantity_blank takes the
  // place of the blank text that variable() looks at. A variable target is refused.
  if (!blank_text(target.usage_type, keywidth::usage_type) && target.charge_quantity_blank[0] == 'Y')
    return refuse("credit_charge_no", "actual_variable");
  if (!is(target.debit_or_credit, 'D')) return refuse("credit_charge_no", "actual_dc_not_D");
  char credited_by[11] = "";
  // A charge can be credited by one other only; the message names the charge that already does so.
  if (credited_by_charge(owner.c_str(), group.c_str(), own.c_str(), credited.c_str(), credited_by))
    return refuse("credit_charge_no", "already_credited", trimmed_right(credited_by).c_str());
  return passed;
}

// A changed charge period must still divide every allowance period of the
// charge's price categories.
int allowances_check(const rbcharg_rec& c, const rbcharg_rec* stored) {
  // A new charge has no stored row to compare with, and an unchanged charge period cannot upset
  // allowances that already stand, so both pass without reading any price category.
  if (!stored || (stored->charge_period.count == c.charge_period.count &&
                  std::strncmp(stored->charge_period.unit, c.charge_period.unit, 3) == 0))
    return passed;
  const std::string owner(c.key, keywidth::contract), group(c.key + 15, keywidth::group),
      own(c.key + 25, keywidth::charge);
  rbprcat_rec category{};
  // PriceCategoryNext moves the loop on by itself, so the for statement has no step; first starts
  // at 1 to ask for the first category of this charge.
  for (int first = 1; PriceCategoryNext(1, owner.c_str(), group.c_str(), own.c_str(), "", &category, &first);) {
    if (AllowanceFitsCharge(category.allow_period, c.charge_period)) continue;
    first = 1;
    // The search ends at the first category that does not fit, and its code is cut from offset 35
    // of the key, after contract, group and charge.
    return refuse("charge_period", "all_not_mult_charge", trimmed_right(std::string(category.key + 35, 10)).c_str());
  }
  return passed;
}

}  // namespace

// Runs the checks in a fixed order and stops at the first refusal, so the operator gets one
// message and one field at a time. The result is passed (-1) or that field's number. *charge is
// filled along the way, so after a refusal it may already hold some of the new values. stored is
// null for a new charge.
int charge_check(rbcharg_rec* charge, charge_texts* texts, const rbcharg_rec* stored) {
  rbutype_rec usage{};
  if (int f = codes_check(charge); f != passed) return f;
  if (int f = pool_fields_check(*charge); f != passed) return f;
  if (int f = reference_check(charge); f != passed) return f;
  // usage is filled here and read by combination_check two steps later, so the order of these
  // calls must be kept.
  if (int f = quantities_check(charge, texts, stored, &usage); f != passed) return f;
  if (int f = periods_check(charge, texts); f != passed) return f;
  if (int f = combination_check(charge, *texts, usage); f != passed) return f;
  if (int f = credit_check(*charge, *texts); f != passed) return f;
  return allowances_check(*charge, stored);
}
