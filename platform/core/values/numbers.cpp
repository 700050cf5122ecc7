// Rounding, amount comparison, number input and number texts. Conversions go
// through to_chars/from_chars so that no locale changes the decimal point.
#include "platform/core/values/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/result_ring.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"

namespace {

// Rounds and compares amounts, reads typed numbers and writes number texts. d_compare rounds both
// sides with vemoround first, while amounts_differ uses a fixed tolerance on the values as they
// are. numchk and numval share parse_number and differ in their report: one returns a status and
// also stores it through Geterrcode, the other returns a message or null. encnum returns a slot of
// its ring, whereas locnfmt and chltoa write into the caller's field.
constexpr int kSignificantDigits = 15;
constexpr int kMaxDecimals = 15;
constexpr double kPowersOfTen[kMaxDecimals + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr double kAmountSlack = 5e-11;
constexpr double kAmountTolerance = 1e-8;

double read_double(const char* first, const char* last) {
  double value = 0;
  std::from_chars(first, last, value);
  return value;
}

// The parts of a typed number after checking its form.
struct ParsedNumber {
  int status = 0;
  double value = 0;
  int decimals = 0;  // significant decimals (trailing zeros not counted)
};

bool digit(char c) { return c >= '0' && c <= '9'; }

ParsedNumber parse_number(const char* text) {
  ParsedNumber result;
  if (!text) return result;
  const char* p = text;
  while (*p == ' ') ++p;
  const char* end = p + std::strlen(p);
  while (end > p && end[-1] == ' ') --end;
  // A null or blank text leaves with the defaults, status 0 and value 0, so it counts as a valid
  // zero.
  if (p == end) return result;

  std::string plain;  // sign, digits and point, without grouping
  if (*p == '-' || *p == '+') plain += *p++;
  int group = 0;       // digits since the start or the last ","
  bool grouped = false;
  int int_digits = 0;
  while (p < end && (digit(*p) || *p == ',')) {
    if (*p == ',') {
      // The first comma needs one to three digits before it, each later one exactly three.
      // "1,234,567" passes; "12,34,567" stops at its second comma and is refused below.
      if (group == 0 || (grouped && group != 3) || (!grouped && group > 3)) break;
      grouped = true;
      group = 0;
    } else {
      plain += *p;
      ++group;
      ++int_digits;
    }
    ++p;
  }
  result.status = kNumberInvalid;
  if (p < end && *p == ',') return result;
  // The last group has no comma after it, so its length is tested here: "1,23" is no number.
  if (grouped && group != 3) return result;
  int frac_digits = 0, significant = 0;
  if (p < end && *p == '.') {
    plain += *p++;
    while (p < end && digit(*p)) {
      plain += *p;
      ++frac_digits;
      // Remembers the place of the last decimal that is not zero: "2.50" has one significant
      // decimal, "2.05" has two.
      if (*p != '0') significant = frac_digits;
      ++p;
    }
  }
  if (p != end || int_digits + frac_digits == 0) return result;

  const char* first = plain.c_str();
  // from_chars accepts no leading "+". The minus is taken off as well and applied afterwards, so
  // "-0" gives a plain 0.
  if (*first == '+') ++first;
  bool negative = *first == '-';
  if (negative) ++first;
  result.value = read_double(first, plain.c_str() + plain.size());
  if (negative && result.value != 0) result.value = -result.value;
  result.status = 0;
  result.decimals = significant;
  return result;
}

}  // namespace

double vemoround(double value, int decimals, int /*unused*/) {
  // NaN and infinity have no digits to round and come back unchanged; a negative zero becomes 0.0.
  if (!std::isfinite(value) || value == 0) return value == 0 ? 0.0 : value;
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // d.dddddddddddddde±x: the 15 significant digits the value stands for.
  char text[40];
  auto written = std::to_chars(text, text + sizeof text, std::fabs(value),
                               std::chars_format::scientific, kSignificantDigits - 1);
  *written.ptr = '\0';
  char digits[kSignificantDigits + 1];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, kSignificantDigits - 1);
  int exponent = 0;
  const char* e = std::strchr(text, 'e');
  // from_chars refuses the "+" of an exponent such as e+00, so it is skipped, while a "-" is
  // passed on.
  std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);

  // For 2.675 at two decimals the exponent is 0 and kept is 3: the prefix is 267, the next digit 5
  // raises it to 268, and 268 / 100 gives 2.68. A negative kept means the value is below a tenth
  // of the last place, so it rounds to 0.
  int kept = exponent + 1 + decimals;  // digits before the rounding place
  double magnitude = 0;
  // The rounding place lies beyond the 15 digits, so they are read back as they are.
  if (kept >= kSignificantDigits) {
    magnitude = read_double(text, written.ptr);
  } else if (kept >= 0) {
    std::int64_t prefix = 0;
    for (int i = 0; i < kept; ++i) prefix = prefix * 10 + (digits[i] - '0');
    if (digits[kept] >= '5') ++prefix;
    // Both are exact doubles, so the quotient is the double nearest the decimal.
    magnitude = static_cast<double>(prefix) / kPowersOfTen[decimals];
  }
  // Keeps a small negative value from ending as -0.0.
  if (magnitude == 0) return 0.0;
  return value < 0 ? -magnitude : magnitude;
}

int d_compare(double a, double b, int decimals) {
  double x = vemoround(a, decimals, 0);
  double y = vemoround(b, decimals, 0);
  return x < y ? -1 : (x > y ? 1 : 0);
}

bool amounts_differ(double a, double b) {
  // The slack lowers the effective limit: amounts differ once they are more than about 9.95e-9
  // apart.
  return a + kAmountSlack - b > kAmountTolerance || b + kAmountSlack - a > kAmountTolerance;
}

bool amount_is_zero(double a) { return !amounts_differ(a, 0.0); }

int numchk(const char* text, double* value, int decimals) {
  ParsedNumber number = parse_number(text);
  if (number.status == 0 && decimals >= 0 && number.decimals > decimals) {
    number.status = kNumberTooManyDecimals;
  }
  if (value) store_unaligned(value, number.status == 0 ? number.value : 0.0);
  *Geterrcode() = number.status;
  return number.status;
}

const char* numval(const char* text, double* value) {
  ParsedNumber number = parse_number(text);
  if (number.status != 0) {
    if (value) *value = 0.0;
    return fmsg("not_a_number", text ? text : "", 0);
  }
  if (value) *value = number.value;
  return nullptr;
}

char* locnfmt(char* text) {
  if (!text) return text;
  std::size_t length = std::strlen(text);
  std::size_t start = std::strspn(text, " ");
  std::size_t end = length;
  while (end > start && text[end - 1] == ' ') --end;
  const char* p = text + start;
  const char* stop = text + end;
  std::string grouped;
  if (p < stop && *p == '-') grouped += *p++;
  const char* int_start = p;
  while (p < stop && digit(*p)) ++p;
  std::size_t int_digits = static_cast<std::size_t>(p - int_start);
  const char* frac_start = p;
  if (p < stop && *p == '.') {
    ++p;
    while (p < stop && digit(*p)) ++p;
  }
  // A text that already holds commas stops here, so formatting it twice changes nothing.
  if (p != stop || int_digits == 0) return text;
  for (std::size_t i = 0; i < int_digits; ++i) {
    // A comma goes where the digits still to come are a multiple of three: 1234567 gets them
    // before its second and fifth digit.
    if (i > 0 && (int_digits - i) % 3 == 0) grouped += ',';
    grouped += int_start[i];
  }
  grouped.append(frac_start, stop);
  std::size_t n = grouped.size();
  // Leading blanks are used up first, with the right edge kept: "   1234.50" becomes "  1,234.50".
  // If they are too few, the text keeps its start and grows into trailing blanks.
  if (n <= end) {
    std::memset(text, ' ', end - n);
    std::memcpy(text + end - n, grouped.data(), n);
  } else if (start + n <= length) {
    std::memcpy(text + start, grouped.data(), n);
    std::memset(text + start + n, ' ', length - start - n);
  }
  return text;
}

const char* encnum(double value) {
  // The longest fixed text, a sign, 309 digits, the point and nine decimals, takes 320 characters
  // and fits a slot.
  static ResultRing<340> ring;
  char* slot = ring.next();
  if (!std::isfinite(value)) {
    std::snprintf(slot, decltype(ring)::slot_size, "%s", std::isnan(value) ? "nan" : "inf");
    return slot;
  }
  auto written = std::to_chars(slot, slot + decltype(ring)::slot_size - 1, value,
                               std::chars_format::fixed, 9);
  char* end = written.ptr;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  *end = '\0';
  // A tiny negative value is written as "-0.000000000" and trimmed to "-0", which is shown as "0".
  if (std::strcmp(slot, "-0") == 0) std::strcpy(slot, "0");
  return slot;
}

void chltoa(long number, char* field, int width) {
  if (!field || width <= 0) return;
  char text[32];
  int n = std::snprintf(text, sizeof text, "%*ld", width, number);
  // A cut number would read as a different one, so 12345 in a field of 4 becomes "****".
  if (n > width) {
    std::memset(field, '*', static_cast<std::size_t>(width));
  } else {
    std::memcpy(field, text, static_cast<std::size_t>(width));
  }
}
