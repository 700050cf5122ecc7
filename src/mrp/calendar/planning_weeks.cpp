// Calendar years of day numbers and the weekly planning calendar.
#include "src/mrp/calendar/planning_weeks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"
#include "src/pricing/periods/periods.h"

namespace {

int month_of(long day) {
  int d = 0, m = 0, y = 0;
  datetodmy(day, &d, &m, &y);
  return m;
}

}  // namespace

int daynum_year(long day) {
  int d = 0, m = 0, y = 0;
  datetodmy(day, &d, &m, &y);
  return y;
}

int day_of_year(long day) { return static_cast<int>(day - day_from_dmy(1, 1, daynum_year(day))); }

int year_of_shifted_day(long day_a, long day_b) { return daynum_year(day_b - day_of_year(day_a)); }

int leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0; }

void date_to_yyyymmdd(char* out, const char* date_text) {
  char text[9] = {};
  std::snprintf(text, sizeof text, "%-8.8s", date_text ? date_text : "");
  const char year[3] = {text[6], text[7], '\0'};
  const char month[3] = {text[3], text[4], '\0'};
  const char day[3] = {text[0], text[1], '\0'};
  std::snprintf(out, 9, "%4d%s%s", full_year(std::atoi(year)), month, day);
}

// Each year steps the next week start on by 52 weeks and the start day's
// anniversary by a year; when they drift a week apart the year takes a 53rd
// week. The leap year counted is the one before the year for a start day in
// January or February: stored week numbers follow this count.
int weeks_in_year_forward(long start_day, int week_year) {
  const int first_year = daynum_year(start_day);
  const bool early = month_of(start_day) <= 2;
  long week_start = start_day, anniversary = start_day;
  int weeks = 52;
  for (int year = first_year; year <= week_year; ++year) {
    week_start += 364;
    anniversary += 365 + leap_year(early ? year - 1 : year);
    weeks = anniversary - week_start < 7 ? 52 : 53;
    if (weeks == 53) week_start += 7;
  }
  return weeks;
}

int weeks_in_year_backward(long start_day, int week_year) {
  const int first_year = daynum_year(start_day);
  const bool late = month_of(start_day) >= 3;
  long week_start = start_day, anniversary = start_day;
  int weeks = 52;
  for (int year = first_year; year >= week_year + 1; --year) {
    week_start -= 364;
    anniversary -= 365 + leap_year(late ? year + 1 : year);
    weeks = week_start - anniversary < 7 ? 52 : 53;
    if (weeks == 53) week_start -= 7;
  }
  return weeks;
}

int weeks_in_year(long start_day, int week_year) {
  return week_year >= daynum_year(start_day) ? weeks_in_year_forward(start_day, week_year)
                                             : weeks_in_year_backward(start_day, week_year);
}

void week_of_day(long start_day, long day, int* week, int* week_year) {
  *week_year = daynum_year(start_day);
  if (day < start_day) {
    *week = 1;
    return;
  }
  *week = static_cast<int>((day - start_day) / 7 + 1);
  const int last_year = daynum_year(day);
  for (int count = weeks_in_year(start_day, *week_year); *week > count && *week_year < last_year;
       count = weeks_in_year(start_day, *week_year)) {
    *week -= count;
    ++*week_year;
  }
}

// A week-year before the start year begins the weeks of the years from it
// up to the one before the start year earlier than the start day.
long week_end_day(long start_day, int week, int week_year) {
  const int first_year = daynum_year(start_day);
  long day = start_day - 1;
  for (int year = first_year; year < week_year; ++year) day += 7L * weeks_in_year(start_day, year);
  for (int year = week_year; year < first_year; ++year) day -= 7L * weeks_in_year(start_day, year);
  return day + 7L * week;
}

long week_end_of(long start_day, long day) { return day + 6 - ((day - start_day) % 7); }

std::tm local_time_of(std::time_t seconds) {
  std::tm broken{};
  localtime_r(&seconds, &broken);
  return broken;
}
