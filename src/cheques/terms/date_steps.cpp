// Day-number steps shared by the due-date routines.
#include "src/cheques/terms/date_steps.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/values/dates.h"

namespace {

// The month may be one past December: callers pass m + 1 unchecked, and 13 becomes January of the
// next year. No larger overflow is carried.
long day_of(int d, int m, int y) {
  if (m > 12) {
    m = 1;
    ++y;
  }
  long day = day_from_dmy(d, m, y);
  // A day beyond the month's end falls on its last day.
  while (day < 0 && d > 28) day = day_from_dmy(--d, m, y);
  return day;
}

}  // namespace

long month_end(long day) {
  int d, m, y;
  if (datetodmy(day, &d, &m, &y) < 0) return day;
  // The day before the first of the next month, so leap years need no table: 15/12/24 gives
  // 01/01/25 less one day, 31/12/24.
  return day_of(1, m + 1, y) - 1;
}

long apply_payment_days(long day, const char* const (&entries)[3]) {
  int d, m, y;
  if (datetodmy(day, &d, &m, &y) < 0) return day;
  for (const char* entry : entries) {
    if (entry[0] == 'F') return month_end(day);
    const int wanted = std::atoi(entry);
    // Entries are tried in the order given, not sorted. With 10 and 25, the 20th moves to the
    // 25th, while the 28th passes both and becomes the 10th of the next month. A blank entry reads
    // as 0 and is passed over.
    if (wanted > 0 && wanted >= d) return day_of(wanted, m, y);
  }
  return day_of(std::atoi(entries[0]), m + 1, y);
}

const char* due_date_result(long day, int compact) {
  static char result[16];
  result[0] = '\0';
  int d, m, y;
  if (day <= 0 || datetodmy(day, &d, &m, &y) < 0) return result;
  if (compact)
    std::snprintf(result, sizeof result, "%02d%02d%02d", y % 100, m, d);
  else
    std::snprintf(result, sizeof result, "%02d/%02d/%02d", d, m, y % 100);
  return result;
}
