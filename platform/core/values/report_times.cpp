// Report-language dates, times and durations.
#include "platform/core/values/report_times.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"

namespace {

// Reads report-language dates, times and durations from texts and converts times and durations to
// and from seconds. The text readers return 1 or 0 and write their results only once the whole
// text is accepted, so a failed call leaves the caller's variables as they were. The arithmetic
// functions return -1 for values out of range. strtodhms lets strtohms try the clock form before
// it reads unit letters.
constexpr long kDaySeconds = 86400;

// Reads an unsigned number of at most nine digits at *p; -1 when none.
long report_times_number(const char*& p) {
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  long n = 0;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    // Nine digits fit even a 32-bit long, so n cannot overflow; a tenth makes the number fail.
    if (++digits > 9) return -1;
    n = n * 10 + (*p++ - '0');
  }
  return n;
}

void report_times_blanks(const char*& p) {
  while (*p == ' ' || *p == '\t') ++p;
}

}  // namespace

int strtodmy(const char* text, int* day, int* month, int* year) {
  if (!text) return 0;
  const char* p = text;
  report_times_blanks(p);
  long parts[3];
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // Any single character that is no digit separates the parts, so "1/2/2024" and "1.2.2024"
      // read alike. Whether the date exists is not tested: 31/2/2024 passes.
      if (*p == '\0' || std::isdigit(static_cast<unsigned char>(*p))) return 0;
      ++p;
    }
    parts[i] = report_times_number(p);
    if (parts[i] < 0) return 0;
  }
  report_times_blanks(p);
  if (*p != '\0') return 0;
  *day = static_cast<int>(parts[0]);
  *month = static_cast<int>(parts[1]);
  *year = static_cast<int>(parts[2]);
  return 1;
}

long hmstotime(int hours, int minutes, int seconds) {
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) return -1;
  return hours * 3600L + minutes * 60L + seconds;
}

int timetohms(long time, int* hours, int* minutes, int* seconds) {
  if (time < 0 || time >= kDaySeconds) return -1;
  *hours = static_cast<int>(time / 3600);
  *minutes = static_cast<int>(time / 60 % 60);
  *seconds = static_cast<int>(time % 60);
  return 0;
}

int strtohms(const char* text, int* hours, int* minutes, int* seconds) {
  if (!text) return 0;
  const char* p = text;
  report_times_blanks(p);
  const long h = report_times_number(p);
  if (h < 0 || *p++ != ':') return 0;
  const long m = report_times_number(p);
  if (m < 0) return 0;
  // Seconds may be left out: "8:30" gives 0 for them. Only the form is checked here, so "25:70" is
  // read too; hmstotime is what refuses such values.
  long s = 0;
  if (*p == ':') {
    ++p;
    s = report_times_number(p);
    if (s < 0) return 0;
  }
  report_times_blanks(p);
  if (*p != '\0' || h > INT_MAX || m > INT_MAX || s > INT_MAX) return 0;
  *hours = static_cast<int>(h);
  *minutes = static_cast<int>(m);
  *seconds = static_cast<int>(s);
  return 1;
}

long dhmstodur(long days, int hours, int minutes, int seconds) {
  if (days < 0 || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
    return -1;
  // Summed in long long because long may have 32 bits. The largest duration is 24855 days
  // 03:14:06; one second more reaches the null value and gives -1.
  const long long total = days * 86400LL + hours * 3600LL + minutes * 60LL + seconds;
  // 2147483647 itself is the null duration.
  return total >= INT_MAX ? -1 : static_cast<long>(total);
}

int durtodhms(long duration, long* days, int* hours, int* minutes, int* seconds) {
  if (duration < 0) return -1;
  *days = duration / kDaySeconds;
  *hours = static_cast<int>(duration / 3600 % 24);
  *minutes = static_cast<int>(duration / 60 % 60);
  *seconds = static_cast<int>(duration % 60);
  return 0;
}

int strtodhms(const char* text, long* days, int* hours, int* minutes, int* seconds) {
  if (!text) return 0;
  int h = 0, m = 0, s = 0;
  // The clock form is not carried into days: "36:00" gives 0 days and 36 hours.
  if (strtohms(text, &h, &m, &s)) {
    *days = 0;
    *hours = h;
    *minutes = m;
    *seconds = s;
    return 1;
  }
  long parts[4] = {0, 0, 0, 0};
  bool seen[4] = {false, false, false, false};
  const char* p = text;
  report_times_blanks(p);
  if (*p == '\0') return 0;
  while (*p != '\0') {
    const long n = report_times_number(p);
    if (n < 0) return 0;
    const char* units = "dhms";
    // strchr also finds the end byte of units, so a number without a letter has to be caught
    // before the call.
    const char* unit = *p ? std::strchr(units, std::tolower(static_cast<unsigned char>(*p))) : nullptr;
    if (!unit) return 0;
    const int i = static_cast<int>(unit - units);
    // Units may come in any order but only once: "30m 2h" is read, "1h 2h" is refused.
    if (seen[i]) return 0;
    seen[i] = true;
    parts[i] = n;
    ++p;
    report_times_blanks(p);
  }
  if (parts[1] > INT_MAX || parts[2] > INT_MAX || parts[3] > INT_MAX) return 0;
  *days = parts[0];
  *hours = static_cast<int>(parts[1]);
  *minutes = static_cast<int>(parts[2]);
  *seconds = static_cast<int>(parts[3]);
  return 1;
}

long qeltodbdate(long day, int format) {
  int d = 0, m = 0, y = 0;
  if (format != 57 || datetodmy(day, &d, &m, &y) < 0) return -1;
  // Packs the date as the decimal number yyyymmdd: day 1 gives 19000101.
  return y * 10000L + m * 100L + d;
}
