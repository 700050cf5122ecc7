// The payroll's numbers, dates and input checks.
#include "src/assets/payroll/payroll_numbers.h"
#include "src/assets/upper_calls.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/values/fixed_field.h"
#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"

namespace {

// Rounds, divides and formats payroll amounts, widens two-digit years and checks input texts. Both
// rounding routines nudge the value and pass it to one helper, which leaves the decimal rounding
// to printf. The same tolerance serves the rounding, the division and the sign test, so changing
// it shifts them all. The century routines return static buffers that their next call overwrites,
// and the checks answer with a popup and a return code.
constexpr double py_tolerance = 1e-8;

// Builds a format such as "%.2f" for 2 decimals, prints with it and reads the text back as a
// double.
double py_fixed(double value, int decimals) {
  char format[16];
  fill_fixed_field(format, sizeof format, "%%.%df", decimals);
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::atof(text);
}

bool py_digits(const char* text, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

int py_two_digits(const char* text) { return (text[0] - '0') * 10 + (text[1] - '0'); }

// The date with the century given, "%-6.6s%2d%-2.2s".
void py_with_century(char* out, std::size_t size, const char* date, int century) {
  fill_fixed_field(out, size, "%-6.6s%2d%-2.2s", date, century, date + 6);
}

}  // namespace

double py_round(int mode, double value, int decimals) {
  if (mode == 0)
    value += value >= 0 ? py_tolerance : -py_tolerance;
  else if (mode == 1)
    value += value >= 0 ? -py_tolerance : py_tolerance;
  else
    value -= py_tolerance;
  return py_fixed(value, decimals);
}

double py_round_step(int flag, double value, int decimals) {
  // This is 0.005 at 2 decimals. With the flag, 1.239 becomes 1.23400001 and gives 1.23; without
  // it, 1.231 becomes 1.23599999 and gives 1.24. The tolerance keeps an exact 1.23 at 1.23 either
  // way.
  const double half = 5 * std::pow(0.1, decimals + 1);
  if (flag)
    value = value >= 0 ? value - half + py_tolerance : value + half - py_tolerance;
  else
    value = value >= 0 ? value + half - py_tolerance : value - half + py_tolerance;
  return py_fixed(value, decimals);
}

double py_divide(double a, double b) {
  if (b > -py_tolerance && b <= py_tolerance) {
    fpopmsg("division_by_0", nullptr);
    return 0;
  }
  return a / b;
}

void py_format_signed(const char* kind, char* out, std::size_t size, double value, const char* format) {
  char text[128];
  if (std::strcmp(kind, "D") != 0) {
    std::snprintf(text, sizeof text, format, value);
  } else if (value > py_tolerance) {
    char plain[128];
    std::snprintf(plain, sizeof plain, format, value);
    // Leading blanks from the format's width are skipped so that the sign touches the first digit:
    // "%8.2f" with 12.5 gives "+12.50".
    std::snprintf(text, sizeof text, "+%s", plain + std::strspn(plain, " "));
  } else if (value < -py_tolerance) {
    std::snprintf(text, sizeof text, format, -value);
  } else {
    std::snprintf(text, sizeof text, format, 0.0);
  }
  fill_fixed_field(out, size, "%s", text);
}

const char* py_century_date(int reference_year, const char* date) {
  static char result[16];
  const int century = reference_year / 100;
  const int reference = reference_year % 100;
  const int year = py_two_digits(date + 6);
  // With reference 2024, year 23 gives 2023 but year 24 gives 1924, since an equal year already
  // falls in the earlier century.
  py_with_century(result, sizeof result, date, year < reference || century == 19 ? century : century - 1);
  return result;
}

const char* py_century_window(int reference_year, const char* date) {
  static char result[16];
  const int century = reference_year / 100;
  const int reference = reference_year % 100;
  const int year = py_two_digits(date + 6);
  int chosen;
  // With reference 2010, year 90 is 80 ahead and gives 2090, while 91 gives 1991. With reference
  // 2024, 04 gives 2004 and 03 gives 2103.
  if (reference < year)
    chosen = year - reference <= 80 ? century : century - 1;
  else
    chosen = reference - year <= 20 ? century : century + 1;
  py_with_century(result, sizeof result, date, chosen);
  return result;
}

int py_date_in_tax_year(const char* tax_year, const char* date) {
  if (blank(date)) return 0;
  char first[16];
  char last[16];
  fill_fixed_field(first, sizeof first, "06/04/%.2s", tax_year + 2);
  fill_fixed_field(last, sizeof last, "05/04/%02d", assets_upper_calls().add_mod_100(py_two_digits(tax_year + 2), 1));
  const long day = datchk(date);
  return day >= datchk(first) && day <= datchk(last) ? 1 : 0;
}

void py_tax_year_complete(char* text, std::size_t size) {
  const int next = (std::atoi(std::string(text, 4).c_str()) + 1) % 100;
  // Built apart because text is both source and target. For "1999" next is 2000 % 100 = 0, which
  // gives "1999/00".
  char completed[16];
  fill_fixed_field(completed, sizeof completed, "%-4.4s/%02d", text, next);
  fill_fixed_field(text, size, "%s", completed);
}

int py_tax_year_valid(char* text) {
  auto refuse = [] {
    fpopmsg("invalid_year", nullptr);
    return 0;
  };
  if (std::strlen(text) < 4 || !py_digits(text, 4)) return refuse();
  if (blank(text + 4, 3)) {
    py_tax_year_complete(text, 8);
    return -1;
  }
  if (text[4] != '/' || !py_digits(text + 5, 2)) return refuse();
  if ((py_two_digits(text + 2) + 1) % 100 != py_two_digits(text + 5)) return refuse();
  return -1;
}

int py_range_invalid(const char* from, const char* to) {
  // The order is that of bytes, not numbers: "9" sorts after "10".
  if (!blank(from) && std::strcmp(from, to) > 0) {
    fpopmsg("invalid_range", nullptr);
    return 1;
  }
  return 0;
}

int py_yes_no_check(char* answer) {
  answer[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
  if (answer[0] == 'Y' || answer[0] == 'N') return 0;
  fpopmsg("invalid_yes_no", nullptr);
  return 1;
}
