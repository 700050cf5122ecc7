// Day numbers and date texts: one origin and one century window for all.
#include "platform/core/values/dates.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/fixed_field.h"
#include "platform/core/values/result_ring.h"
#include "platform/globals/globals.h"

namespace {

// Converts between date texts, calendar dates and day numbers in which 31/12/1899 is day 0. datchk
// and valdat share one parser that ends in day_from_dmy, where month, day and year range are
// checked. The writers go the other way through datetodmy, which refuses a day outside the
// accepted range. Both directions shift by kDayZero around civil_days and civil_from_days, so
// those two must stay exact inverses of each other.
constexpr long kDayOffset = 36523;  // days from 01/01/1800 to 31/12/1899
constexpr int kWindowPivot = 50;    // two-digit years below it are 20xx

// Days since 01/03/0000 of the proleptic Gregorian calendar (civil days).
constexpr long civil_days(int y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last in its year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Five months from March on have 153 days, which gives the days before a month without a table:
  // 1 March has month index 0 and doy 0, 1 April has index 1 and (153 + 2) / 5 = 31.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

void civil_from_days(long z, int* y, int* m, int* d) {
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // Leap days are taken out before the division by 365. For the last day of an era, 146096, this
  // gives 145999 / 365 = 399; without it the result would be year 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

constexpr long kDayZero = civil_days(1899, 12, 31);

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max_digits digits; returns the count read (0 when none).
int read_number(const char*& p, int max_digits, int* value) {
  int n = 0;
  *value = 0;
  while (n < max_digits && is_digit(*p)) {
    *value = *value * 10 + (*p - '0');
    ++p;
    ++n;
  }
  return n;
}

bool blank_date(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != ' ' && *p != '/') return false;
  }
  return true;
}

// The shared reading of a date text.
long parse_date(const char* text) {
  if (!text || blank_date(text)) return kNoDay;
  const char* p = text;
  while (*p == ' ') ++p;
  int d = 0, m = 0, y = 0;
  if (read_number(p, 2, &d) == 0 || *p++ != '/') return kInvalidDay;
  if (read_number(p, 2, &m) == 0 || *p++ != '/') return kInvalidDay;
  int year_digits = read_number(p, 4, &y);
  // One or two year digits go through the century window, so "5/1/7" is in 2007, and four are
  // taken as they stand. A fifth digit is left unread and fails the end test below.
  if (year_digits == 3 || year_digits == 0) return kInvalidDay;
  while (*p == ' ') ++p;
  if (*p) return kInvalidDay;
  if (year_digits <= 2) y = fixyear(y);
  return day_from_dmy(d, m, y);
}

}  // namespace

long day_from_dmy(int d, int m, int y) {
  // The month must be checked first, because days_in_month uses it as a table index.
  if (m < 1 || m > 12 || d < 1 || y < 1900 || y > 2099) return kInvalidDay;
  if (d > days_in_month(y, m)) return kInvalidDay;
  return civil_days(y, m, d) - kDayZero;
}

long datchk(const char* text) { return parse_date(text); }

long valdat(const char* text) { return parse_date(text); }

int fixyear(int year) {
  if (year < 0 || year > 99) return year;
  return year < kWindowPivot ? 2000 + year : 1900 + year;
}

void fixyear(int* year) {
  if (year) *year = fixyear(*year);
}

int datetodmy(long day, int* d, int* m, int* y) {
  if (day < kFirstDay || day > kLastDay) return -1;
  int dd = 0, mm = 0, yy = 0;
  civil_from_days(day + kDayZero, &yy, &mm, &dd);
  if (d) *d = dd;
  if (m) *m = mm;
  if (y) *y = yy;
  return 0;
}

char* datconv(char* dest, long day) {
  if (!dest) return dest;
  int d = 0, m = 0, y = 0;
  if (datetodmy(day, &d, &m, &y) < 0) {
    dest[0] = '\0';
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", d, m, y % 100);
    std::memcpy(dest, text, std::strlen(text) + 1);
  }
  return dest;
}

char* datetoddmmyy(char* dest, long day) {
  if (!dest) return dest;
  int d = 0, m = 0, y = 0;
  if (datetodmy(day, &d, &m, &y) < 0)
    dest[0] = '\0';
  else
    fill_fixed_field(dest, 7, "%02d%02d%02d", d, m, y % 100);
  return dest;
}

char* numdat(char* dest, long value, const char* layout) {
  if (!dest) return dest;
  dest[0] = '\0';
  int d = 0, m = 0, y = 0;
  if (datetodmy(value, &d, &m, &y) < 0) return dest;
  char separator = layout && *layout ? layout[0] : '/';
  // Index 3 is the year width: "/224E" has '4' there and "/222E" has '2'. A shorter or null layout
  // gives four-digit years.
  bool short_year = layout && std::strlen(layout) >= 4 && layout[3] == '2';
  char text[40];
  std::snprintf(text, sizeof text, "%02d%c%02d%c%0*d", d, separator, m, separator,
                short_year ? 2 : 4, short_year ? y % 100 : y);
  std::memcpy(dest, text, std::strlen(text) + 1);
  return dest;
}

char* fmtdat(char* dest, const char* date_text, int size) {
  if (!dest || size <= 0) return dest;
  long day = datchk(date_text);
  // Only a text that is no date is copied back, so the user sees what was typed; a blank date
  // leaves text empty below.
  if (day == kInvalidDay) {
    std::snprintf(dest, static_cast<std::size_t>(size), "%s", date_text ? date_text : "");
    return dest;
  }
  char text[11] = "";
  if (day != kNoDay) numdat(text, day, std::strcmp(Get_datfmt(), "D10") == 0 ? "/224E" : "/222E");
  std::snprintf(dest, static_cast<std::size_t>(size), "%s", text);
  return dest;
}

const char* datform(const char* six_digits) {
  static ResultRing<9> ring;
  char* slot = ring.next();
  if (!six_digits) return slot;
  long day = 0;
  for (int i = 0; i < 6; ++i) {
    // The end byte is no digit either, so a text shorter than six characters stops here and is not
    // read past its end.
    if (!is_digit(six_digits[i])) return slot;
    day = day * 10 + (six_digits[i] - '0');
  }
  return datconv(slot, day);
}

long getdyoffset() { return kDayOffset; }

// Day 0 was a Sunday, so the remainder is the weekday itself. Adding 7 brings negative days into
// 0..6: day -1 gives 6, a Saturday.
int dow(long day) { return static_cast<int>(((day % 7) + 7) % 7); }
