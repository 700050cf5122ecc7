// The two-operand operators of charge expressions: type checks, arithmetic,
// comparisons and the log line of a refused pair of operands.
#include "src/charges/expression_operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "src/charges/rule_elements.h"

namespace {

// Keywords and the second spelling of equality act as their operator.
int operator_of(int code) {
  // A code without a case passes through unchanged, so the switches below need one case per
  // operator, and an unknown code reaches their default branches.
  switch (code) {
    case element::keyword_and: return element::double_and;
    case element::keyword_or: return element::double_or;
    case element::keyword_min: return element::minimum;
    case element::keyword_max: return element::maximum;
    case element::keyword_div: return element::quotient;
    case element::keyword_mod: return element::remainder;
    case element::keyword_round: return element::round;
    case element::single_equal: return element::equal;
    case element::single_and: return element::double_and;
    case element::single_or: return element::double_or;
    default: return code;
  }
}

// Expects a code that has been through operator_of; a keyword code would be named as the unknown
// operator.
const char* operator_name_key(int op) {
  switch (op) {
    case element::power: return "cg_operator_pow";
    case element::round: return "cg_operator_round";
    case element::maximum: return "cg_operator_maximum";
    case element::minimum: return "cg_operator_minumum";
    case element::product: return "cg_operator_multiply";
    case element::quotient: return "cg_operator_div";
    case element::remainder: return "cg_operator_modulus";
    case element::whole_quotient: return "cg_operator_int_div";
    case element::plus: return "cg_operator_addition";
    case element::minus: return "cg_operator_subtract";
    case element::less: return "cg_operator_less";
    case element::greater: return "cg_operator_greater";
    case element::less_equal: return "cg_operator_less_eq";
    case element::greater_equal: return "cg_operator_great_eq";
    case element::not_equal: return "cg_operator_not_eq";
    case element::equal: return "cg_operator_equal";
    case element::double_and: return "cg_operator_log_and";
    case element::double_or: return "cg_operator_log_or";
    default: return "cg_operator_unknown";
  }
}

// A type letter without a case still gets a name, so a refusal can be logged whatever the operands
// hold.
const char* operand_name_key(char type) {
  switch (type) {
    case tvtype::boolean: return "cg_operand_boolean";
    case tvtype::text: return "cg_operand_string";
    case tvtype::number: return "cg_operand_numeric";
    case tvtype::date: return "cg_operand_date";
    case tvtype::error: return "cg_operand_error";
    default: return "cg_operand_unknown";
  }
}

// Builds both log lines from the looked-up names before logging once. The operand values are left
// out; only their types appear. The caller returns the "E" value as the operator's result.
TokenValue refused(int op, const TokenValue& left, const TokenValue& right) {
  const std::string op_name = fmsg(operator_name_key(op), 0);
  const std::string left_name = fmsg(operand_name_key(left.type), 0);
  const std::string right_name = fmsg(operand_name_key(right.type), 0);
  const std::string first = fmsg("cg_bad_operator", op_name.c_str(), 0);
  const std::string second = fmsg("cg_bad_operator_ops", left_name.c_str(), right_name.c_str(), 0);
  printlog(first.c_str(), second.c_str(), 0);
  return cg_error(cgcalc_error::bad_operands);
}

// The whole part of a number, towards zero.
double whole(double number) { return std::trunc(number); }

// A whole number held in 32 bits: values beyond the range are held at its ends.
std::int32_t whole32(double number) {
  // std::clamp would hand a NaN back unchanged, and converting that to an integer is undefined.
  if (std::isnan(number)) return 0;
  // The clamp has to come before the cast, since converting a double outside the 32-bit range is
  // undefined. So 2.9 gives 2, -2.9 gives -2 and 3000000000 gives 2147483647.
  return static_cast<std::int32_t>(std::clamp(whole(number), -2147483648.0, 2147483647.0));
}

// Takes the day as a double so that date arithmetic cannot overflow on the way; whole32 brings it
// back into range.
TokenValue date_value(double day) {
  TokenValue value{};
  tv_set_integer(value, tvtype::date, whole32(day));
  return value;
}

// Expects a resolved operator and two operands already known to be numbers. Each result passes
// through cg_number and so is rounded to 9 decimals.
TokenValue arithmetic(int op, double l, double r) {
  switch (op) {
    case element::power: return cg_number(std::pow(l, r));
    // The right operand is the number of decimals, cut to a whole number: 2.9 asks for 2. Asking
    // for more than 9 gains nothing, as cg_number rounds again.
    case element::round: return cg_number(vemoround(l, whole32(r), 0));
    case element::maximum: return cg_number(l > r ? l : r);
    case element::minimum: return cg_number(l <= r ? l : r);
    case element::product: return cg_number(l * r);
    // Division by zero is not an error in the rule language: 7 / 0 yields 0.
    case element::quotient: return cg_number(r == 0 ? 0 : l / r);
    // Whole parts in floating point: no divisor and no size ends the run.
    case element::remainder: return cg_number(whole(r) == 0 ? 0 : std::fmod(whole(l), whole(r)));
    // Both operands are cut before dividing and the quotient is cut again: 7.9 by 2.9 becomes 7 /
    // 2 = 3.5, then 3. The zero test is on the cut divisor, so 0.5 counts as zero and yields 0.
    case element::whole_quotient: return cg_number(whole(r) == 0 ? 0 : whole(whole(l) / whole(r)));
    case element::plus: return cg_number(l + r);
    // Only minus arrives here, because apply_operator sends no other unlisted operator.
    default: return cg_number(l - r);
  }
}

int sign_of(double difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

// The comparison of the pair: the sign (left against right) in *order, or an
// error code (-8 for a pair that does not compare).
int compare(const TokenValue& left, const TokenValue& right, int* order) {
  const char l = left.type, r = right.type;
  // Like types compare directly. In the mixed pairs below, the text or number is brought to a day
  // number first, and the sign is still taken left against right whichever side holds the date.
  if (l == tvtype::number && r == tvtype::number) {
    *order = sign_of(tv_number(left) - tv_number(right));
  } else if (l == tvtype::text && r == tvtype::text) {
    *order = sign_of(_scomp(tv_text(left), tv_text(right)));
  } else if (l == tvtype::date && r == tvtype::date) {
    *order = sign_of(static_cast<double>(tv_integer(left)) - tv_integer(right));
  } else if ((l == tvtype::date && r == tvtype::text) || (l == tvtype::text && r == tvtype::date)) {
    const char* text = tv_text(l == tvtype::text ? left : right);
    // A null text or one longer than 10 characters is not passed to datchk; it takes the same -1
    // that leads to the error for a text that is no date.
    const long day = text && std::strlen(text) <= 10 ? datchk(text) : -1;
    if (day < 0) return cgcalc_error::text_not_a_date;
    const long date = tv_integer(l == tvtype::date ? left : right);
    *order = l == tvtype::date ? sign_of(static_cast<double>(date - day)) : sign_of(static_cast<double>(day - date));
  } else if ((l == tvtype::date && r == tvtype::number) || (l == tvtype::number && r == tvtype::date)) {
    const double number = tv_number(l == tvtype::number ? left : right);
    // Written as a negated test so that NaN fails it too. Zero, negative numbers and fractions
    // such as 45.5 are refused.
    if (!(number > 0) || whole(number) != number) return cgcalc_error::number_not_a_day;
    const double day = tv_integer(l == tvtype::date ? left : right);
    *order = l == tvtype::date ? sign_of(day - number) : sign_of(number - day);
  } else {
    // apply_operator recognises this code and logs the pair.
    return cgcalc_error::bad_operands;
  }
  return 0;
}

}  // namespace

// Rounding in this one place cuts the binary residue of a sum such as 0.1 + 0.2 before a later
// comparison, which allows no tolerance.
TokenValue cg_number(double number) {
  TokenValue value{};
  tv_set_number(value, vemoround(number, 9, 0));
  return value;
}

// The truth value is stored as given, so true may be 1 or -1; readers must test against zero, not
// against 1.
TokenValue cg_boolean(int truth) {
  TokenValue value{};
  tv_set_integer(value, tvtype::boolean, truth);
  return value;
}

TokenValue cg_error(int code) {
  TokenValue value{};
  tv_set_integer(value, tvtype::error, code);
  return value;
}

TokenValue apply_operator(int code, const TokenValue& left, const TokenValue& right) {
  // Resolved first, so that a keyword and its symbol share one case and one name in the log.
  const int op = operator_of(code);
  const char l = left.type, r = right.type;
  const bool numbers = l == tvtype::number && r == tvtype::number;
  switch (op) {
    case element::power:
    case element::round:
    case element::maximum:
    case element::minimum:
    case element::product:
    case element::quotient:
    case element::remainder:
    case element::whole_quotient:
      if (!numbers) return refused(op, left, right);
      return arithmetic(op, tv_number(left), tv_number(right));
    case element::plus:
    case element::minus:
      if (numbers) return arithmetic(op, tv_number(left), tv_number(right));
      // Only the whole part of the number moves the date: a date minus 2.7 goes back 2 days.
      if (l == tvtype::date && r == tvtype::number)
        return date_value(tv_integer(left) + (op == element::plus ? 1 : -1) * whole(tv_number(right)));
      if (l == tvtype::number && r == tvtype::date)
        return date_value(tv_integer(right) + (op == element::plus ? 1 : -1) * whole(tv_number(left)));
      // Two dates end here as well, even for minus: there is no operator for the days between
      // them.
      return refused(op, left, right);
    case element::less:
    case element::greater:
    case element::less_equal:
    case element::greater_equal:
    case element::not_equal:
    case element::equal: {
      const bool equality = op == element::equal || op == element::not_equal;
      // Booleans are handled only for equality. Ordering them falls through to compare, which
      // refuses the pair.
      if (equality && l == tvtype::boolean && r == tvtype::boolean) {
        // Compared as truth values, because a stored true can be -1 on one side and 1 on the
        // other.
        const bool same = (tv_integer(left) != 0) == (tv_integer(right) != 0);
        if (op == element::equal) return cg_boolean(same ? -1 : 0);
        return cg_boolean(same ? 0 : 1);
      }
      int order = 0;
      const int error = compare(left, right, &order);
      // Only a mismatch of types is logged. A text that is no date, or a number that is no day,
      // returns its own code without a log line.
      if (error == cgcalc_error::bad_operands) return refused(op, left, right);
      if (error) return cg_error(error);
      // The order is -1, 0 or 1. Comparing 3 with 5 gives -1, which makes less, less_equal and
      // not_equal true.
      switch (op) {
        case element::less: return cg_boolean(order < 0);
        case element::greater: return cg_boolean(order > 0);
        case element::less_equal: return cg_boolean(order <= 0);
        case element::greater_equal: return cg_boolean(order >= 0);
        case element::not_equal: return cg_boolean(order != 0);
        default: return cg_boolean(order == 0);
      }
    }
    case element::double_and:
    case element::double_or:
      // Both operands are already evaluated, so nothing is short-circuited, and a number is not
      // accepted as a truth value.
      if (l != tvtype::boolean || r != tvtype::boolean) return refused(op, left, right);
      if (op == element::double_and) return cg_boolean(tv_integer(left) && tv_integer(right));
      return cg_boolean(tv_integer(left) || tv_integer(right));
    default:
      return refused(op, left, right);
  }
}
