// Addition, subtraction, multiplication, division, remainder and the
// integer div and mod over the value types. Integers wrap at 32 bits,
// computed in 64 bits so nothing overflows on the way.
#include <cmath>
#include <cstdlib>

#include "platform/core/output/log_internal.h"
#include "src/qel/compile/tree.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/conversions.h"
#include "src/qel/eval/evaluate.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/type_rules.h"
#include "src/qel/eval/value.h"

namespace qel {
namespace {

constexpr const char* kArithmeticSource = "src\\qel\\eval\\eval";
// Dates are held as day numbers, times and durations as seconds; this converts between them.
constexpr long long kSecondsPerDay = 86400;

// Lets one expression serve both operators: left + sign * right.
long long arith_sign(int op) { return op == O_SUB ? -1 : 1; }

// Wraps any count of seconds into 0 to 86399. C++ remainders keep the sign of the left side, so
// -3600 stays -3600 and needs a day added to become 82800.
std::int32_t arith_time_of_day(long long seconds) {
  long long r = seconds % kSecondsPerDay;
  if (r < 0) r += kSecondsPerDay;
  return static_cast<std::int32_t>(r);
}

// A string or float counted in seconds: a duration text as such, else the
// number floored.
bool arith_seconds(const val& v, std::int32_t* out) {
  // The duration reading comes first; only a text that is no duration falls through to as_int.
  if (v.type->code == T_STR) {
    const val d = val_cast(v, basic().duration);
    if (!val_isnull(d)) {
      *out = d.payload.integer;
      return true;
    }
  }
  return as_int(v, out);
}

// A string or float added to a date, in days: a duration text counts its
// seconds, any other number whole days.
bool arith_days(const val& v, std::int32_t* out) {
  // The division cuts toward zero: a text worth 129600 seconds (36 hours) counts as one day.
  if (v.type->code == T_STR) {
    const val d = val_cast(v, basic().duration);
    if (!val_isnull(d)) {
      *out = static_cast<std::int32_t>(d.payload.integer / kSecondsPerDay);
      return true;
    }
  }
  return as_int(v, out);
}

// Gives the day number of a date, or of anything that casts to one; false when the cast yields
// null.
bool arith_date(const val& v, std::int32_t* out) {
  if (v.type->code == T_DATE) {
    *out = v.payload.integer;
    return true;
  }
  const val d = val_cast(v, basic().date);
  if (val_isnull(d)) return false;
  *out = d.payload.integer;
  return true;
}

// The three makers below take 64-bit sums. Dates and durations wrap at 32 bits, while times wrap
// at midnight.
val arith_date_result(long long day) { return make_typed_int(basic().date, wrap32(day)); }
val arith_duration(long long seconds) { return make_typed_int(basic().duration, wrap32(seconds)); }
val arith_time(long long seconds) { return make_typed_int(basic().time, arith_time_of_day(seconds)); }

// Two unit values in their common unit; false when they have none.
bool arith_common_units(const val& left, const val& right, double* l, double* r, const char** unit) {
  // Two values without units have no common unit either, yet they pass: the test below fails only
  // when at least one side names a unit. The outputs are written on success only.
  const char* common = common_unit(left.payload.unit->unit, right.payload.unit->unit);
  if (!common && (left.payload.unit->unit || right.payload.unit->unit)) return false;
  const val lc = to_unit(left, common, ' ');
  const val rc = to_unit(right, common, ' ');
  if (val_isnull(lc) || val_isnull(rc)) return false;
  *l = lc.payload.unit->amount;
  *r = rc.payload.unit->amount;
  *unit = common;
  return true;
}

// Brings both amounts to the base currency, so they can be combined whatever currencies they were
// in; false if either conversion gives null.
bool arith_base_amounts(const val& left, const val& right, double* l, double* r) {
  const val lb = to_base_currency(left);
  const val rb = to_base_currency(right);
  if (val_isnull(lb) || val_isnull(rb)) return false;
  *l = lb.payload.money->amount;
  *r = rb.payload.money->amount;
  return true;
}

double arith_apply(int op, double l, double r) {
  switch (op) {
    case O_ADD: return l + r;
    case O_SUB: return l - r;
    case O_MUL: return l * r;
    case O_DIV: return l / r;
    // The remainder operator lands here. fmod takes the sign of the left operand: -7 and 3 give
    // -1.
    default: return std::fmod(l, r);
  }
}

// Money with one money operand and a number (or unit) for the other.
val arith_money_number(int op, const val& money, const val& other, bool money_left) {
  double n = 0;
  if (!as_float(other, &n)) return val_void();
  const double m = money.payload.money->amount;
  const double amount = money_left ? arith_apply(op, m, n) : arith_apply(op, n, m);
  return make_money(amount, money.payload.money->currency, money.payload.money->currency_type);
}

// The same scheme for units: the result keeps the unit operand's unit and number of decimals.
val arith_unit_number(int op, const val& unit, const val& other, bool unit_left) {
  double n = 0;
  if (!as_float(other, &n)) return val_void();
  const double u = unit.payload.unit->amount;
  const double amount = unit_left ? arith_apply(op, u, n) : arith_apply(op, n, u);
  return make_unit(amount, unit.payload.unit->decimals, unit.payload.unit->unit);
}

val arith_add_money(int op, const val& left, const val& right) {
  if (left.type->code == T_CASH && right.type->code == T_CASH) {
    val l = left, r = right;
    // Amounts in one currency are combined as they stand, without a conversion. Otherwise both go
    // to the base currency, and the result is in that currency, not in the left operand's.
    if (left.payload.money->currency != right.payload.money->currency) {
      l = to_base_currency(left);
      r = to_base_currency(right);
      if (val_isnull(l) || val_isnull(r)) return val_void();
    }
    return make_money(arith_apply(op, l.payload.money->amount, r.payload.money->amount), l.payload.money->currency,
                      l.payload.money->currency_type);
  }
  return left.type->code == T_CASH ? arith_money_number(op, left, right, true)
                                   : arith_money_number(op, right, left, false);
}

val arith_add_unit(int op, const val& left, const val& right) {
  if (left.type->code == T_UNIT && right.type->code == T_UNIT) {
    double l = 0, r = 0;
    const char* unit = nullptr;
    if (!arith_common_units(left, right, &l, &r, &unit)) return val_void();
    // The finer precision wins: 1 and 3 decimals give a result with 3.
    const int decimals = std::max(left.payload.unit->decimals, right.payload.unit->decimals);
    return make_unit(arith_apply(op, l, r), decimals, unit);
  }
  return left.type->code == T_UNIT ? arith_unit_number(op, left, right, true)
                                   : arith_unit_number(op, right, left, false);
}

// The date may stand on either side. Durations count in whole days, cut toward zero, so adding
// 90000 seconds moves a date by one day.
val arith_add_date(int op, const val& left, const val& right) {
  const int lc = left.type->code, rc = right.type->code;
  std::int32_t day = 0, other = 0;
  if (lc == T_DATE) {
    day = left.payload.integer;
    if (rc == T_DUR) other = static_cast<std::int32_t>(right.payload.integer / kSecondsPerDay);
    else if (rc == T_STR) {
      const val d = val_cast(right, basic().duration);
      // To the right of a date a text must read as a duration; anything else makes the result
      // null.
      if (val_isnull(d)) return val_void();
      other = static_cast<std::int32_t>(d.payload.integer / kSecondsPerDay);
    } else if (!as_int(right, &other)) return val_void();
    return arith_date_result(static_cast<long long>(day) + arith_sign(op) * other);
  }
  // Here the right operand has to be the date. The operator is not consulted, so this path
  // computes sums only.
  day = right.payload.integer;
  if (lc == T_DUR) other = static_cast<std::int32_t>(left.payload.integer / kSecondsPerDay);
  else if (lc == T_STR) {
    if (!arith_days(left, &other)) return val_void();
  } else if (!as_int(left, &other)) return val_void();
  return arith_date_result(static_cast<long long>(other) + day);
}

// The result stays within one day: 82800 (23:00) plus 7200 seconds is 90000, which becomes 3600
// (01:00).
val arith_add_time(int op, const val& left, const val& right) {
  std::int32_t l = 0, r = 0;
  if (left.type->code == T_TIME) {
    if (!as_int(right, &r)) return val_void();
    return arith_time(static_cast<long long>(left.payload.integer) + arith_sign(op) * r);
  }
  if (left.type->code == T_STR || left.type->code == T_FLOAT) {
    if (!arith_seconds(left, &l)) return val_void();
  } else if (!as_int(left, &l)) return val_void();
  // As with dates, a time on the right is only ever added to.
  return arith_time(static_cast<long long>(l) + right.payload.integer);
}

// Tests the operand types in order: any date makes it a difference of dates, two times a
// difference of times, and the rest is plain arithmetic on seconds.
val arith_add_duration(int op, const val& left, const val& right) {
  const int lc = left.type->code, rc = right.type->code;
  std::int32_t l = 0, r = 0;
  if (lc == T_DATE || rc == T_DATE) {  // a difference of dates, in seconds
    // The side that is not a date is cast to one, so a text holding a date can be subtracted from
    // a date.
    if (!arith_date(left, &l) || !arith_date(right, &r)) return val_void();
    // Seconds in 32 bits reach 24855 days; a larger difference wraps.
    return arith_duration((static_cast<long long>(l) - r) * kSecondsPerDay);
  }
  // Unlike a time result, this one may be negative: 3600 less 7200 is -3600.
  if (lc == T_TIME && rc == T_TIME) return arith_duration(static_cast<long long>(left.payload.integer) - right.payload.integer);
  if (!as_int(left, &l) || !as_int(right, &r)) return val_void();
  return arith_duration(static_cast<long long>(l) + arith_sign(op) * r);
}

}  // namespace

// ty_op picks the result type from the operand types, and that type picks the helper, each of
// which relies on at least one operand having a matching type. A null operand gives null before
// any type is looked at.
val ev_addsub(int op, const val& left, const val& right) {
  if (val_isnull(left) || val_isnull(right)) return val_void();
  const int result = ty_op(op, left.type->code, right.type->code);
  switch (result) {
    case T_FLOAT: {
      double l = 0, r = 0;
      if (!as_float(left, &l) || !as_float(right, &r)) return val_void();
      return make_float(arith_apply(op, l, r));
    }
    case T_INT:
      // Widened before the sum, so 2147483647 plus 1 wraps to -2147483648 instead of overflowing a
      // signed integer.
      return make_int(wrap32(static_cast<long long>(left.payload.integer) + arith_sign(op) * right.payload.integer));
    case T_CASH: return arith_add_money(op, left, right);
    case T_UNIT: return arith_add_unit(op, left, right);
    case T_DATE: return arith_add_date(op, left, right);
    case T_TIME: return arith_add_time(op, left, right);
    case T_DUR: return arith_add_duration(op, left, right);
    default:
      s_badcase(kArithmeticSource, __LINE__, "ev_addsub");
      return val_void();
  }
}

namespace {

// A duration times or divided by a number, or a number times a duration.
val arith_scale_duration(int op, const val& left, const val& right) {
  std::int32_t l = 0, r = 0;
  if (left.type->code == T_DUR) {
    double factor = 0;
    if (!as_float(right, &factor)) return val_void();
    // The factor becomes a whole number before it is used, so its fraction has no effect on the
    // product or quotient.
    if (!as_int(make_float(factor), &r)) return val_void();
    l = left.payload.integer;
  } else {
    if (!as_int(left, &l)) return val_void();
    r = right.payload.integer;
  }
  if (op == O_MUL) return arith_duration(static_cast<long long>(l) * r);
  // Needed besides the zero test in ev_muldiv: a factor that is not zero may become 0 as a whole
  // number.
  if (r == 0) return val_void();
  // Cuts toward zero: -7 seconds divided by 2 is -3.
  return arith_duration(static_cast<long long>(l) / r);
}

// Gives a plain number without currency or unit, such as the ratio of two amounts. Money is
// compared in the base currency, units in their common unit where there is one. ev_rem uses it
// too, so the operator may also be a remainder.
val arith_mul_float(int op, const val& left, const val& right) {
  const int lc = left.type->code, rc = right.type->code;
  double l = 0, r = 0;
  if (lc == T_CASH && rc == T_CASH) {
    if (!arith_base_amounts(left, right, &l, &r)) return val_void();
  } else if (lc == T_UNIT && rc == T_UNIT) {
    const char* unit = nullptr;
    if (!arith_common_units(left, right, &l, &r, &unit)) {
      l = left.payload.unit->amount;  // no common unit: the amounts as they are
      r = right.payload.unit->amount;
    }
  } else if (!as_float(left, &l) || !as_float(right, &r)) {
    return val_void();
  }
  return make_float(arith_apply(op, l, r));
}

}  // namespace

// Dispatches on ty_op's result type as ev_addsub does. The type rule is asked first, so it sees
// the operands even when the divisor is zero.
val ev_muldiv(int op, const val& left, const val& right) {
  if (val_isnull(left) || val_isnull(right)) return val_void();
  const int result = ty_op(op, left.type->code, right.type->code);
  // Dividing by zero gives null and lets the run go on, unlike div and mod in ev_idiv.
  if (op == O_DIV && val_iszero(right)) return val_void();
  switch (result) {
    case T_FLOAT: return arith_mul_float(op, left, right);
    case T_INT:
      // This case multiplies whatever the operator is, so ty_op must not answer T_INT for a
      // division. The 64-bit product is cut to 32 bits: 65536 times 65536 gives 0.
      return make_int(wrap32(static_cast<long long>(left.payload.integer) * right.payload.integer));
    case T_CASH:
      return left.type->code == T_CASH ? arith_money_number(op, left, right, true)
                                       : arith_money_number(op, right, left, false);
    case T_UNIT:
      return left.type->code == T_UNIT ? arith_unit_number(op, left, right, true)
                                       : arith_unit_number(op, right, left, false);
    case T_DUR:
      // Swapped so that the duration comes first and the unit value is read as the factor.
      if (left.type->code == T_UNIT) return arith_scale_duration(op, right, left);
      return arith_scale_duration(op, left, right);
    default:
      s_badcase(kArithmeticSource, __LINE__, "ev_muldiv");
      return val_void();
  }
}

// A zero divisor gives null, as in ev_muldiv. For money and units the left operand must be the one
// carrying the currency or unit.
val ev_rem(int op, const val& left, const val& right) {
  if (val_isnull(left) || val_isnull(right)) return val_void();
  const int result = ty_op(op, left.type->code, right.type->code);
  if (val_iszero(right)) return val_void();
  switch (result) {
    case T_FLOAT: return arith_mul_float(op, left, right);
    case T_CASH: return arith_money_number(op, left, right, true);
    case T_UNIT: return arith_unit_number(op, left, right, true);
    case T_DUR: {
      std::int32_t r = 0;
      double factor = 0;
      // The divisor is tested again after its conversion to a whole number, as the remainder below
      // would otherwise divide by 0.
      if (!as_float(right, &factor) || !as_int(make_float(factor), &r) || r == 0) return val_void();
      const long long l = left.payload.integer;
      // Computed on absolute values in 64 bits, where even -2147483648 has a positive counterpart;
      // the left operand's sign is put back after.
      const long long remainder = std::llabs(l) % std::llabs(static_cast<long long>(r));
      return arith_duration(l < 0 ? -remainder : remainder);
    }
    default:
      s_badcase(kArithmeticSource, __LINE__, "ev_rem");
      return val_void();
  }
}

// The result takes the divisor's sign: for -7 and 3 the remainder -1 becomes 2, and for 7 and -3
// the remainder 1 becomes -2. The divisor must not be 0; ev_idiv sees to that.
std::int32_t imod_floor(std::int32_t a, std::int32_t b) {
  const long long wide_a = a, wide_b = b;
  long long remainder = std::llabs(wide_a) % std::llabs(wide_b);
  if (wide_a < 0) remainder = -remainder;
  if (remainder != 0 && ((wide_a < 0) != (wide_b < 0))) remainder += wide_b;
  return wrap32(remainder);
}

// Cuts toward zero, so -7 by 3 is -2, while imod_floor gives 2 for the same pair: quotient and
// remainder do not add up to the dividend when signs differ. -2147483648 by -1 wraps back to
// -2147483648. The divisor must not be 0.
std::int32_t idiv_trunc(std::int32_t a, std::int32_t b) {
  const long long wide_a = a, wide_b = b;
  long long quotient = std::llabs(wide_a) / std::llabs(wide_b);
  if ((wide_a < 0) != (wide_b < 0)) quotient = -quotient;
  return wrap32(quotient);
}

val ev_idiv(int op, const val& left, const val& right) {
  if (val_isnull(left) || val_isnull(right)) return val_void();
  // The result type is not used, since div and mod give an integer whatever the operand types.
  ty_op(op, left.type->code, right.type->code);
  std::int32_t l = 0, r = 0;
  // Ends the run instead of giving null. A divisor that cannot be read as an integer, or that
  // becomes 0 as one, gets the same message; a null divisor has already returned null above.
  if (val_iszero(right) || !as_int(right, &r) || r == 0) qel_runtime_error(0, "attempt to divide by zero");
  if (!as_int(left, &l)) return val_void();
  return make_int(op == O_MDIV ? idiv_trunc(l, r) : imod_floor(l, r));
}

}  // namespace qel
