// Zero and truth tests, integers, rounding, today and now.
#include <cmath>
#include <ctime>

#include "platform/core/output/log_internal.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"
#include "platform/core/values/times.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/type_nodes.h"
#include "src/qel/eval/value.h"

namespace qel {

namespace {

constexpr const char* kNumbersSource = "src\\qel\\eval\\value";

std::tm numbers_local_now() {
  const std::time_t now = eff_time(nullptr);
  std::tm broken{};
  localtime_r(&now, &broken);
  return broken;
}

}  // namespace

// Null counts as zero, and so does text that cannot be read as a number, since its cast gives
// null. "12abc" reads as 12 and is not zero.
int val_iszero(const val& v) {
  switch (v.type->code) {
    case T_STR: case T_FLOAT: case T_CASH: case T_UNIT: {
      const val f = val_cast(v, basic().real);
      return val_isnull(f) || f.payload.real == 0.0;
    }
    case T_INT: case T_DUR: {
      const val i = val_cast(v, basic().integer);
      return val_isnull(i) || i.payload.integer == 0;
    }
    default:
      s_badcase(kNumbersSource, __LINE__, "val_iszero");
      return 0;
  }
}

int val_truth(const val& v) {
  switch (v.type->code) {
    // These cases have no break and rely on qel_runtime_error not returning.
    case T_DATE: qel_runtime_error(0, "a `%s' value cannot be used where a truth value is required", "date");
    case T_TIME: qel_runtime_error(0, "a `%s' value cannot be used where a truth value is required", "time");
    case T_REC: qel_runtime_error(0, "a `%s' value cannot be used where a truth value is required", "record");
    case T_VOID: return 0;
    default: return !val_iszero(v);
  }
}

std::int32_t val_toint(const val& v) {
  switch (v.type->code) {
    case T_DATE: case T_TIME: case T_REC: case T_VOID:
      s_badcase(kNumbersSource, __LINE__, "val_toint");
      return 0;
    default:
      // A null value gives kNullInt, not 0, so callers have to test for it. Fractions round down:
      // -2.5 gives -3.
      return val_cast(v, basic().integer).payload.integer;
  }
}

double integer_snap(double x) {
  if (!(std::fabs(x) < 2147483647.0)) return x;  // no 32-bit integer part
  const double i = std::trunc(x);
  if (i * 1e-5 >= std::fabs(i - x)) return i;
  if ((i + 1) * 1e-5 >= std::fabs(i + 1 - x)) return i + 1;
  return x;
}

double val_round(double x, double step, int mode) {
  // Rounds the magnitude and puts the sign back at the end, so both signs round alike. With step
  // 5, 12 gives 15 in mode 0 and 10 in mode 1. The halfway 12.5 gives 15 in mode 2 and 10 in mode
  // 3.
  double q = std::fabs(x) / step;
  switch (mode) {
    case 0: q = std::ceil(integer_snap(q)); break;
    // Without the snap, 0.3 / 0.1, which is slightly below 3 in doubles, would be floored to 2.
    case 1: q = std::floor(integer_snap(q)); break;
    case 2: q = std::floor(integer_snap(q + 0.5)); break;
    case 3: q = std::ceil(integer_snap(q - 0.5)); break;
    default: s_badcase(kNumbersSource, __LINE__, "val_round");
  }
  const double result = q * step;
  return x < 0 ? -result : result;
}

val val_today() {
  const std::tm now = numbers_local_now();
  // tm counts months from 0 and years from 1900, hence the two additions.
  const long day = day_from_dmy(now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  if (day == -1) qel_runtime_error(0, "invalid date - today!");
  val v;
  v.type = basic().date;
  v.payload.integer = static_cast<std::int32_t>(day);
  return v;
}

val val_now() {
  const std::tm now = numbers_local_now();
  const long time = hmstotime(now.tm_hour, now.tm_min, now.tm_sec);
  if (time == -1) qel_runtime_error(0, "invalid time - now!");
  val v;
  v.type = basic().time;
  v.payload.integer = static_cast<std::int32_t>(time);
  return v;
}

}  // namespace qel
