// The effective time, time of day and time texts.
#include "platform/core/values/times.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/run/run_overrides.h"
#include "platform/globals/globals.h"

namespace {

// Turns the effective time into the texts and numbers the library shows. eff_time picks either the
// fixed override or the clock, systimn reduces it to local seconds after midnight, and numtim lays
// those out by a small format text. gettime chains these with the date routines to fill the shared
// texts.
constexpr int kSecondsPerDay = 86400;
constexpr std::size_t kTimeTextMax = 15;

// The fixed effective time of CYCLOR_NOW where the company allows it
// (run_overrides.h), or -1 for the clock. A value that cannot be read is
// reported once and the clock is used.
std::time_t fixed_time() {
  const char* text = run_override("CYCLOR_NOW");
  if (!text) return -1;
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char end = 0;
  // The final %c catches anything after the seconds: a clean value converts exactly six items, a
  // trailing character makes seven and the value is refused.
  if (std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &end) == 6 &&
      day_from_dmy(d, mo, y) > 0 && h < 24 && mi < 60 && s < 60 && h >= 0 && mi >= 0 && s >= 0) {
    // std::tm counts years from 1900 and months from 0, so 2007-03 is stored as 107 and 2.
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // A negative flag makes mktime work out for itself whether summer time applies on that date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
  }
  static bool reported = false;
  if (!reported) {
    std::fprintf(stderr, "CYCLOR_NOW \"%s\" is not \"YYYY-MM-DD hh:mm:ss\"; using the clock\n",
                 text);
    reported = true;
  }
  return -1;
}

std::tm local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace

std::time_t eff_time(std::time_t* t) {
  std::time_t now = fixed_time();
  // -1 doubles as mktime's failure result, so a date it cannot represent also falls back to the
  // clock.
  if (now == -1) now = std::time(nullptr);
  if (t) *t = now;
  return now;
}

int systimn(std::time_t t) {
  std::tm tm = local(t);
  return tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
}

char* numtim(char* dest, long seconds, const char* format) {
  if (!dest) return dest;
  if (!format || !*format) format = Get_timfmt();
  const char* f = format;
  char separator = 0;
  if (*f && !std::isalnum(static_cast<unsigned char>(*f))) separator = *f++;
  if (std::isdigit(static_cast<unsigned char>(*f))) ++f;
  bool with_seconds = *f == 'y' || *f == 'Y';
  // Capped at 15 so that the padded text and its end byte fit the 16-byte destination.
  std::size_t width = std::min(std::strlen(format), kTimeTextMax);

  char text[kTimeTextMax + 1] = "";
  {
    // 90000 seconds leave 3600, shown as 01:00. A negative time is laid out as zero first, only so
    // that the blanks written later have the right length.
    long t = seconds >= 0 ? seconds % kSecondsPerDay : 0;
    int h = static_cast<int>(t / 3600), m = static_cast<int>(t / 60 % 60),
        s = static_cast<int>(t % 60);
    if (separator && with_seconds) {
      std::snprintf(text, sizeof text, "%02d%c%02d%c%02d", h, separator, m, separator, s);
    } else if (separator) {
      std::snprintf(text, sizeof text, "%02d%c%02d", h, separator, m);
    } else if (with_seconds) {
      std::snprintf(text, sizeof text, "%02d%02d%02d", h, m, s);
    } else {
      std::snprintf(text, sizeof text, "%02d%02d", h, m);
    }
  }
  if (seconds < 0) std::memset(text, ' ', std::strlen(text));
  // The width is a minimum: ":99" is 3 long, yet its five-character "hh:mm" is written whole.
  std::snprintf(dest, kTimeTextMax + 1, "%-*s", static_cast<int>(width), text);
  return dest;
}

void gettime(char* printable_date, char* time_text, char* date_text) {
  // One reading serves all three texts, so a date and time taken around midnight still belong
  // together.
  std::time_t now = eff_time(nullptr);
  std::tm tm = local(now);
  long day = day_from_dmy(tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  if (printable_date) numdat(printable_date, day, "/224E");
  if (time_text) numtim(time_text, systimn(now), ":9y");
  if (date_text) datconv(date_text, day);
}
