// Casts between report value types, with the text forms of each type.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/log_internal.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"
#include "src/qel/diagnostics.h"
#include "src/qel/eval/money.h"
#include "src/qel/eval/units.h"
#include "src/qel/eval/value.h"
#include "src/qel/state.h"

namespace qel {

namespace {

constexpr const char* kCastSource = "src\\qel\\eval\\value";

// Rounds down, not towards zero, so -2.5 becomes -3. The limits are tested while the number is
// still a double, because converting one outside the 32-bit range is undefined. INT32_MAX is also
// kNullInt, so 3000000000.0 comes out as the null integer.
std::int32_t cast_clamp32(double number) {
  const double floored = std::floor(number);
  if (floored >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (floored <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<std::int32_t>(floored);
}

// A number text: null (false) when no character could be read as a number
// and the result is 0.
bool cast_text_real(const char* text, double* out) {
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // strtod leaves end at the start when it reads nothing, which tells "abc" (null) from "0" (a
  // real zero). Text after the number is ignored, so "12abc" gives 12.
  if (end == text && number == 0.0) return false;
  *out = number;
  return true;
}

// A base-10 integer text, clamped to 32 bits (above them it is the null).
bool cast_text_int(const char* text, std::int32_t* out) {
  char* end = nullptr;
  // Reading stops at a decimal point, so the text "-2.5" gives -2, while the float -2.5 goes
  // through cast_clamp32 and gives -3.
  const long long number = std::strtoll(text, &end, 10);
  if (end == text && number == 0) return false;
  *out = static_cast<std::int32_t>(std::clamp<long long>(number, INT32_MIN, INT32_MAX));
  return true;
}

// The number a float, money or unit value holds (its amount).
double cast_number(const val& v) {
  // The default case takes the payload as a unit pointer, so call this only when cast_is_number
  // holds for the type code.
  switch (v.type->code) {
    case T_FLOAT: return v.payload.real;
    case T_CASH: return v.payload.money->amount;
    default: return v.payload.unit->amount;
  }
}

bool cast_is_number(int code) { return code == T_FLOAT || code == T_CASH || code == T_UNIT; }

void cast_overflow(const char* message) {
  // Only warns, and only when the run asks for it. The cast goes on and cast_into cuts the text to
  // the room.
  if (state().warn_overflow) qel_warning(nullptr, "%s", message);
}

// The text form of a value; false when it has none (a day or time that does
// not convert).
bool cast_text_form(const val& v, int room, std::string& text) {
  char form[64];
  const auto too_long = [&] {
    if (room < static_cast<int>(std::strlen(form))) cast_overflow("string overflow");
  };
  switch (v.type->code) {
    case T_STR:
      text = v.payload.text;
      // Compares the declared sizes, not the text itself: a 20-character type holding "abc" warns
      // when cast to a 10-character type, though nothing is cut.
      if (room < std::max(v.type->size, 1)) cast_overflow("string overflow");
      return true;
    case T_DATE: {
      int d = 0, m = 0, y = 0;
      if (datetodmy(v.payload.integer, &d, &m, &y) < 0) return false;
      std::snprintf(form, sizeof form, "%02d/%02d/%04d", d, m, y);
      if (room < 10) cast_overflow("string overflow");
      break;
    }
    case T_FLOAT:
      std::snprintf(form, sizeof form, "%f", v.payload.real);
      too_long();
      break;
    case T_INT:
      std::snprintf(form, sizeof form, "%d", static_cast<int>(v.payload.integer));
      too_long();
      break;
    case T_CASH: {
      const currency_entry* currency = currency_lookup(v.payload.money->currency);
      // A known currency sets the number of decimals, so 10.5 at precision 2 prints as "10.50".
      // Without an entry the plain %f form gives six decimals.
      if (currency) std::snprintf(form, sizeof form, "%.*f", currency->precision, v.payload.money->amount);
      else std::snprintf(form, sizeof form, "%f", v.payload.money->amount);
      too_long();
      break;
    }
    case T_TIME: {
      int h = 0, m = 0, s = 0;
      if (timetohms(v.payload.integer, &h, &m, &s) < 0) return false;
      std::snprintf(form, sizeof form, "%02d:%02d:%02d", h, m, s);
      if (room < 8) cast_overflow("string overflow");
      break;
    }
    case T_DUR: {
      long days = 0;
      int h = 0, m = 0, s = 0;
      const long duration = v.payload.integer;
      // The parts are taken from the absolute value and the sign is printed once in front, so
      // days, hours, minutes and seconds come from a non-negative duration.
      if (durtodhms(std::labs(duration), &days, &h, &m, &s) < 0) return false;
      std::snprintf(form, sizeof form, "%s%02ldd %02dh %02dm %02ds", duration < 0 ? "-" : "", days, h, m, s);
      // "01d 02h 03m 04s" takes 15 characters and a minus sign makes 16. The test does not look at
      // the sign, hence the "possible" in the message.
      if (room < 16) cast_overflow("(possible) string overflow");
      break;
    }
    case T_UNIT: {
      const unit_rec* unit = v.payload.unit;
      int decimals = unit->decimals;
      // Decimals set on the value win. A negative count falls back to the unit's own entry, and
      // with no unit or no entry to the six decimals of %f.
      if (decimals < 0) {
        const unit_entry* entry = unit->unit ? qel_unit_lookup(unit->unit) : nullptr;
        decimals = entry ? entry->decimals : -1;
      }
      if (decimals >= 0) std::snprintf(form, sizeof form, "%.*f", decimals, unit->amount);
      else std::snprintf(form, sizeof form, "%f", unit->amount);
      too_long();
      break;
    }
    default:
      return false;
  }
  text = form;
  return true;
}

// The 32-bit value of a date, time or duration text; false when it is none.
bool cast_text_date(const char* text, std::int32_t* out) {
  int d = 0, m = 0, y = 0;
  if (!strtodmy(text, &d, &m, &y)) return false;
  fixyear(&y);
  const long day = day_from_dmy(d, m, y);
  // day_from_dmy answers -1 for a failure, which must be caught here or it would be stored as a
  // day number.
  if (day == -1) return false;
  *out = static_cast<std::int32_t>(day);
  return true;
}

bool cast_text_time(const char* text, std::int32_t* out) {
  int h = 0, m = 0, s = 0;
  if (!strtohms(text, &h, &m, &s)) return false;
  const long time = hmstotime(h, m, s);
  if (time == -1) return false;
  *out = static_cast<std::int32_t>(time);
  return true;
}

bool cast_text_duration(const char* text, std::int32_t* out) {
  const char* p = text;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  if (negative) ++p;
  long days = 0;
  int h = 0, m = 0, s = 0;
  if (!strtodhms(p, &days, &h, &m, &s)) return false;
  const long duration = dhmstodur(days, h, m, s);
  // The failure mark -1 is tested before the sign is applied. A length of 1 with a minus sign also
  // ends up as -1, and that is a valid result.
  if (duration == -1) return false;
  *out = static_cast<std::int32_t>(negative ? -duration : duration);
  return true;
}

// Converts a value that is not null into the new holder of the target type;
// false leaves the holder null.
bool cast_into(const val& v, const type_node* target, rval* out) {
  const int from = v.type->code;
  // Relies on the order of type_code: records and void come after T_UNIT and have no cast.
  if (from > T_UNIT) {
    s_badcase(kCastSource, __LINE__, "val_cast");
    return false;
  }
  const bool text = from == T_STR;
  const bool number = cast_is_number(from);
  // Used only when the source is neither text nor a number. In those two cases the branches below
  // replace it or return false.
  const std::int32_t whole = v.payload.integer;  // dates, integers, times, durations
  switch (target->code) {
    case T_STR: {
      std::string form;
      const int room = std::max(target->size, 1);
      if (!cast_text_form(v, room, form)) return false;
      // The room is worked out as in holder_text_room, whose buffer has one byte more, so the
      // closing zero fits even when the text is cut at the full room.
      const std::size_t n = std::min(form.size(), static_cast<std::size_t>(room));
      std::memcpy(out->text, form.data(), n);
      out->text[n] = '\0';
      return true;
    }
    case T_DATE: case T_TIME: case T_DUR: case T_INT: {
      // Dates, times, durations and integers share one 32-bit form, so a cast among them keeps the
      // number unchanged: integer 5 becomes day number 5.
      std::int32_t result = whole;
      if (number) result = cast_clamp32(cast_number(v));
      else if (text && target->code == T_DATE && !cast_text_date(v.payload.text, &result)) return false;
      else if (text && target->code == T_TIME && !cast_text_time(v.payload.text, &result)) return false;
      else if (text && target->code == T_DUR && !cast_text_duration(v.payload.text, &result)) return false;
      else if (text && target->code == T_INT && !cast_text_int(v.payload.text, &result)) return false;
      out->integer = result;
      return true;
    }
    case T_FLOAT: case T_CASH: case T_UNIT: {
      double amount = static_cast<double>(whole);
      if (number) amount = cast_number(v);
      else if (text && !cast_text_real(v.payload.text, &amount)) return false;
      // Only the amount is written. A money or unit target keeps what its new holder was given, so
      // casting money to money yields the base currency, not the source's. Callers that must keep
      // the currency skip the cast when the types are the same.
      if (target->code == T_FLOAT) out->real = amount;
      else if (target->code == T_CASH) out->money->amount = amount;
      else out->unit->amount = amount;
      return true;
    }
    default:
      s_badcase(kCastSource, __LINE__, "val_cast");
      return false;
  }
}

}  // namespace

val val_cast(const val& v, type_node* target) {
  val result;
  result.type = target;
  if (target->code == T_VOID || target->code == T_REC) {
    s_badcase(kCastSource, __LINE__, "val_cast");
    return result;
  }
  // Copies the 8-byte holder, but text, money and unit records stay in the current heap, so the
  // result is valid only until that storage is released.
  result.payload = *rval_new(target);
  // The null test comes first because cast_into reads the payload as a real value. A void source
  // counts as null here, and a cast that fails also ends as the target type's null.
  if (val_isnull(v) || !cast_into(v, target, &result.payload)) rval_tonull(&result.payload, target);
  return result;
}

}  // namespace qel
