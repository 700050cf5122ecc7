// Day numbers moved on by contract periods.
#include "src/contracts/periods/period_arithmetic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"

namespace {

// Moves day numbers by days (001), weeks (002), months (003) or years (004) and finds the period
// that holds a date. PeriodAdd splits a date into parts, steps them and rejoins them through
// DateFromParts; PeriodContaining calls it for each boundary. A null unit matches no code.
bool unit_is(const char* unit, const char* code) { return unit && std::strncmp(unit, code, 3) == 0; }

// Steps the two-digit year, 99 + 1 giving 00 and 00 - 1 giving 99.
void step_year(int& year, int step) { year = (year + step + 100) % 100; }

// Works for steps of one only, since a wrap sets the month to 1 or 12: 12/99 plus one gives 1/00.
void step_month(int& month, int& year, int step) {
  month += step;
  if (month > 12) {
    month = 1;
    step_year(year, 1);
  } else if (month < 1) {
    month = 12;
    step_year(year, -1);
  }
}

int part_of(const std::string& text, std::size_t at) {
  return text.size() > at ? std::atoi(text.substr(at, 2).c_str()) : 0;
}

}  // namespace

long DateFromParts(int day, int month, int year) {
  const auto day_number = [&](int d) {
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%02d", d, month, year);
    return datchk(text);
  };
  long result = day_number(day);
  // A day the month lacks falls back to its last one: 31/4 becomes 30/4.
  if (result < 1 && day >= 29 && day <= 31)
    for (int d = day - 1; d >= 28 && result < 1; --d) result = day_number(d);
  return result < 0 ? 0 : result;
}

long PeriodAdd(long start, double count, const char* unit) {
  if (count == 0) return start;
  // The cast drops fractions, so 2.5 days adds 2; the month and year loops below would take 3
  // steps.
  if (unit_is(unit, "001")) return start + static_cast<long>(count);
  if (unit_is(unit, "002")) return start + 7 * static_cast<long>(count);
  const bool months = unit_is(unit, "003");
  if (!months && !unit_is(unit, "004")) return 0;
  char text[9];
  const std::string date = datconv(text, start);
  int day = part_of(date, 0), month = part_of(date, 3), year = part_of(date, 6);
  const auto step = [&](int direction) {
    if (months)
      step_month(month, year, direction);
    else
      step_year(year, direction);
  };
  for (int done = 0; done < count; ++done) step(1);
  for (int done = 0; done > count; --done) step(-1);
  // The original day is fitted once, after all steps, so 31 January plus two months is 31 March.
  return DateFromParts(day, month, year);
}

int PeriodContaining(long date, long start, double length, const char* unit, double offset_count,
                     double offset_multiplier, long* period_start, long* period_end, double* whole_periods) {
  if (date == 0) return 1;
  if (start == 0) return 2;
  if (date < start) return 3;
  const double offset = offset_count * offset_multiplier;
  long first = offset_count != 0 && offset_multiplier != 0 ? PeriodAdd(start, offset, unit) : start;
  long boundary = 0;
  int n = 1;
  for (;; ++n) {
    // Counted from start each time, so a short month does not shift later boundaries. With start
    // 100, ten days and date 115, the boundaries 110 and 120 give period 110 to 119 and one whole
    // period.
    boundary = PeriodAdd(start, offset + n * length, unit);
    if (boundary - 1 >= date) break;
    // Stops an endless loop when the length is zero or the unit unknown.
    if (boundary <= first) return 4;
    first = boundary;
  }
  if (boundary <= first) return 4;
  if (period_start) *period_start = first;
  if (period_end) *period_end = boundary - 1;
  if (whole_periods) *whole_periods = n - 1;
  return 0;
}
