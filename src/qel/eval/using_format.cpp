/*
 * Turns numbers, dates, times and durations into text laid out by a picture. Numbers are built
 * from the right end of the picture to the left, because digits, signs and fills depend on how
 * many digits remain, and are reversed at the end. The other three walk the picture from the left,
 * replacing runs of letters with fields and copying other characters. The output buffer needs room
 * for the picture's length plus a terminating null.
 */
#include "src/qel/eval/using_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"
#include "platform/globals/globals.h"
#include "src/qel/compile/driver.h"

namespace qel {
namespace {

// The digit buffers hold 39 digits: a number needing more shows stars.
constexpr std::size_t kUsingDigits = 39;

// The picture_ pair is what is looked for in the picture; the other pair is what is written to the
// result.
struct using_marks {
  char picture_point = '.';
  char picture_separator = ',';
  char point = '.';
  char separator = ',';
};

// The decimal point and separator of the number format; with the format
// override the picture is written with "." and "," whatever the format.
using_marks using_number_marks() {
  // The separator is character 4 of the format and the point character 5, each read only if the
  // format is long enough. A blank or "X" separator becomes a comma, and "S" stands for a space.
  const char* format = Get_numfmt();
  char point = format && std::strlen(format) > 5 ? format[5] : ' ';
  char separator = format && std::strlen(format) > 4 ? format[4] : ' ';
  if (point == ' ' || point == '\0') point = '.';
  if (separator == ' ' || separator == 'X' || separator == '\0') separator = ',';
  else if (separator == 'S') separator = ' ';
  using_marks marks;
  marks.point = point;
  marks.separator = separator;
  if (!format_override()) {
    marks.picture_point = point;
    marks.picture_separator = separator;
  }
  return marks;
}

// strchr also finds the terminating null of its list, hence the separate test for '\0'.
bool using_is_digit_position(char c) { return std::strchr("*&#<$-+(", c) != nullptr && c != '\0'; }

void using_stars(char* out, std::size_t length) {
  std::memset(out, '*', length);
  out[length] = '\0';
}

// The fill a digit-position character sets for free positions ('\0' none).
char using_fill_of(char c) {
  switch (c) {
    case '&': return '0';
    case '*': return '*';
    case '<': return '\0';
    default: return ' ';
  }
}

// The digits of |value| with the given number of fraction digits, at
// least that many; empty when they are more than the buffers hold.
std::string using_digits(double magnitude, int fraction) {
  // Scaling makes the fraction part of a whole number: 0.05 with 2 fraction digits becomes "5" and
  // is padded to "05", so the caller can split off the last two characters.
  for (int k = 0; k < fraction; ++k) magnitude *= 10;
  // This must precede the printing, since a very large double would need more characters than the
  // buffer has.
  if (!std::isfinite(magnitude) || magnitude >= 1e39) return "";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  std::string digits = buffer;
  while (static_cast<int>(digits.size()) < fraction) digits.insert(digits.begin(), '0');
  if (digits.size() > kUsingDigits) return "";
  return digits;
}

}  // namespace

// Splits the rounded value into integer and fraction digits, then fills the picture from right to
// left. Digits go first; a position with none left takes a waiting sign or currency symbol, then
// the fill. With "$$$,$$&.&&", 1234.5 gives " $1,234.50".
int using_number(char* out, const char* picture, double value, int decimals) {
  const using_marks marks = using_number_marks();
  const std::size_t length = std::strlen(picture);
  int points = 0, fraction = 0;
  for (const char* p = picture; *p; ++p) {
    // Only positions after the point count as fraction digits, and "(" is not one of them.
    if (*p == marks.picture_point) ++points;
    else if (points > 0 && std::strchr("*&#<$-+", *p)) ++fraction;
  }
  if (points > 1) return using_stars(out, length), 1;
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  // With "##.###" and decimals 2, two digits are shown and the third position is filled with a
  // blank further down.
  const int shown = decimals < 0 || decimals >= fraction ? fraction : decimals;
  std::string digits = using_digits(magnitude, shown);
  if (digits.empty()) return using_stars(out, length), 1;
  std::size_t integer_count = digits.size() - static_cast<std::size_t>(shown);
  std::string fraction_digits = digits.substr(integer_count) + std::string(static_cast<std::size_t>(fraction - shown), ' ');
  // An exact zero loses its integer digit, so "###" shows blanks and "&&&" shows "000". A value
  // such as 0.3 keeps its "0" under "###".
  if (integer_count == 1 && digits[0] == '0' && magnitude == 0.0) integer_count = 0;
  std::string integer_digits = digits.substr(0, integer_count);

  std::string reversed;
  // Symbols wait in pending until a position has no digit left. queued remembers those already
  // met, so a repeated "$" floats but is written once.
  std::deque<char> pending;
  std::string queued;
  char fill = ' ';
  bool in_fraction = points > 0;
  std::size_t fraction_left = fraction_digits.size();
  std::size_t integer_left = integer_digits.size();
  // "$" is shown for any value and "+" becomes the actual sign, while "-" and "(" appear only for
  // negative values and otherwise give the fill. The null fill of "<" writes nothing, which
  // shortens the result.
  const auto free_position = [&] {
    if (!pending.empty()) {
      const char symbol = pending.front();
      pending.pop_front();
      char shown_symbol = fill;
      if (symbol == '$') shown_symbol = '$';
      else if (symbol == '+') shown_symbol = negative ? '-' : '+';
      else if (negative) shown_symbol = symbol;
      if (shown_symbol) reversed.push_back(shown_symbol);
      return;
    }
    if (fill) reversed.push_back(fill);
  };
  for (std::size_t i = length; i-- > 0;) {
    const char c = picture[i];
    if (in_fraction) {
      if (c == marks.picture_point) {
        // When no decimals are shown the point gives way to a blank, which keeps the columns
        // aligned.
        reversed.push_back(shown != 0 ? marks.point : ' ');
        in_fraction = false;
      } else if (using_is_digit_position(c) && c != '(') {
        fill = using_fill_of(c);
        reversed.push_back(fraction_left > 0 ? fraction_digits[--fraction_left] : '0');
      } else if (c == ')') {
        // A value that is not negative leaves the place of ")" to the fill, so "(((&)" shows -12
        // as " (12)" and 12 as "  12 ".
        if (negative) reversed.push_back(')');
        else free_position();
      } else if (c == marks.picture_separator) {
        reversed.push_back(marks.separator);
      } else {
        reversed.push_back(c);
      }
      continue;
    }
    if (using_is_digit_position(c)) {
      // The fill is kept after this position, since a separator or ")" further left uses it when
      // the digits have run out.
      fill = using_fill_of(c);
      // The symbol is queued before the digit is placed, so the same position can still take a
      // digit while the symbol waits further left.
      if ((c == '$' || c == '-' || c == '+' || c == '(') && queued.find(c) == std::string::npos) {
        queued.push_back(c);
        pending.push_back(c);
      }
      if (integer_left > 0) reversed.push_back(integer_digits[--integer_left]);
      else free_position();
    } else if (c == marks.picture_separator) {
      // A separator is written only if digits remain to its left; otherwise its place can take the
      // waiting symbol: "$$,$$&" shows 12 as "  $12" with a leading blank more for the first
      // position.
      if (integer_left > 0) reversed.push_back(marks.separator);
      else free_position();
    } else if (c == ')') {
      if (negative) reversed.push_back(')');
      else free_position();
    } else {
      reversed.push_back(c);
    }
  }
  // Digits or a symbol without a place mean the value does not fit: "##" with 123 gives "**", and
  // so does "$$" with 12, because the "$" is still waiting.
  if (integer_left > 0 || !pending.empty() || reversed.size() > length) return using_stars(out, length), 1;
  for (std::size_t i = 0; i < reversed.size(); ++i) out[i] = reversed[reversed.size() - 1 - i];
  out[reversed.size()] = '\0';
  return 1;
}

int using_date(char* out, const char* picture, std::int32_t day) {
  int d = 0, m = 0, y = 0;
  if (datetodmy(day, &d, &m, &y) < 0) return 0;
  // Sunday stands at both ends, so a weekday number of 0 or 7 finds it.
  static const char weekdays[] = "SunMonTueWedThuFriSatSun";
  static const char months[] = "???JanFebMarAprMayJunJulAugSepOctNovDec";
  std::string text;
  const std::size_t length = std::strlen(picture);
  for (std::size_t i = 0; i < length;) {
    const char c = picture[i];
    if (c != 'd' && c != 'm' && c != 'y') {
      text.push_back(c);
      ++i;
      continue;
    }
    // A longer run is split, so "dddd" is a weekday name followed by a single "d", which is copied
    // as it stands.
    const std::size_t longest = c == 'y' ? 4 : 3;
    std::size_t n = 0;
    while (i + n < length && picture[i + n] == c && n < longest) ++n;
    i += n;
    char field[16] = "";
    if (n == 1) {
      field[0] = c;
      field[1] = '\0';
    } else if (c == 'd') {
      if (n == 2) std::snprintf(field, sizeof field, "%02d", d);
      else std::snprintf(field, sizeof field, "%.3s", weekdays + 3 * dow(day));
    } else if (c == 'm') {
      if (n == 2) std::snprintf(field, sizeof field, "%02d", m);
      else std::snprintf(field, sizeof field, "%.3s", months + 3 * (m >= 1 && m <= 12 ? m : 0));
    } else if (n == 4) {
      std::snprintf(field, sizeof field, "%.4d", y);
    } else {
      // Three letters give the two-digit year and a literal "y": 2024 under "yyy" becomes "24y".
      std::snprintf(field, sizeof field, n == 3 ? "%02dy" : "%02d", y % 100);
    }
    text += field;
  }
  // Cuts the text to the picture's length, as a year of more than four digits would otherwise
  // overrun it.
  text.resize(std::min(text.size(), length));
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

int using_time(char* out, const char* picture, std::int32_t time) {
  int h = 0, m = 0, s = 0;
  if (timetohms(time, &h, &m, &s) < 0) return 0;
  std::string text;
  const std::size_t length = std::strlen(picture);
  for (std::size_t i = 0; i < length;) {
    const char c = picture[i];
    if (c != 'H' && c != 'M' && c != 'S') {
      text.push_back(c);
      ++i;
      continue;
    }
    // Only a pair is replaced; a single letter is text. At 9 o'clock "HHH" gives "09H".
    const bool pair = i + 1 < length && picture[i + 1] == c;
    i += pair ? 2 : 1;
    if (!pair) {
      text.push_back(c);
      continue;
    }
    char field[8];
    std::snprintf(field, sizeof field, "%02d", c == 'H' ? h : c == 'M' ? m : s);
    text += field;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

int using_duration(char* out, const char* picture, std::int32_t duration) {
  const bool negative = duration < 0;
  long days = 0;
  int hours = 0, minutes = 0, seconds = 0;
  if (durtodhms(std::labs(static_cast<long>(duration)), &days, &hours, &minutes, &seconds) < 0) return 0;
  const std::size_t length = std::strlen(picture);
  const auto has = [&](char c) { return std::strchr(picture, c) != nullptr; };
  long long d = days, h = hours, m = minutes, s = seconds;
  // Units the picture lacks are carried into the next smaller one, and the largest must go first:
  // 1 day 2 hours 30 minutes under "MMMM" becomes 26 hours, then 1590 minutes.
  if (!has('D')) h += d * 24;
  if (!has('H')) m += h * 60;
  if (!has('M')) s += m * 60;
  bool minus_pending = negative;
  std::string text;
  for (std::size_t i = 0; i < length;) {
    const char c = picture[i];
    // The longest field for each letter; a longer run starts another field, and 0 marks a
    // character to copy.
    const std::size_t longest = c == 'D' ? 5 : c == 'H' ? 7 : c == 'M' ? 8 : c == 'S' ? 10 : 0;
    if (longest == 0) {
      text.push_back(c);
      ++i;
      continue;
    }
    std::size_t n = 0;
    while (i + n < length && picture[i + n] == c && n < longest) ++n;
    i += n;
    const long long v = c == 'D' ? d : c == 'H' ? h : c == 'M' ? m : s;
    long long limit = 1;
    for (std::size_t k = 0; k < n; ++k) limit *= 10;
    // A field of n letters holds values below 10 to the power n; one value too large turns the
    // whole picture into stars.
    if (v >= limit) {
      using_stars(out, length);
      return 1;
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(n), v);
    // Leading zeros become blanks but the last digit stays, so zero shows "0" and 2 hours 5
    // minutes under "HH:MM" gives " 2: 5".
    std::size_t leading = 0;
    while (leading + 1 < n && digits[leading] == '0') digits[leading++] = ' ';
    // The minus takes the blank just before the digits, in the first field that has one: -5
    // minutes under "MMM" gives " -5".
    if (minus_pending && leading > 0) {
      digits[leading - 1] = '-';
      minus_pending = false;
    }
    text += digits;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

}  // namespace qel
