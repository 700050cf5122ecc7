// Calendar years of day numbers, leap years, date texts and the weeks of
// the weekly planning calendar.
#include <gtest/gtest.h>

#include "platform/core/values/dates.h"
#include "src/mrp/calendar/planning_weeks.h"

namespace {

TEST(PlanningWeeks, YearsOfDaysAndLeapYears) {
  EXPECT_EQ(leap_year(1900), 0);
  EXPECT_EQ(leap_year(2000), 1);
  EXPECT_EQ(leap_year(2024), 1);
  EXPECT_EQ(leap_year(2023), 0);
  const long day = day_from_dmy(1, 3, 2024);
  EXPECT_EQ(daynum_year(day), 2024);
  EXPECT_EQ(day_of_year(day_from_dmy(1, 1, 2024)), 0);
  EXPECT_EQ(day_of_year(day), 60);
  // Day b shifted back by the day of the year of day a.
  EXPECT_EQ(year_of_shifted_day(day_from_dmy(10, 1, 2024), day_from_dmy(5, 1, 2025)), 2024);
  char out[9];
  date_to_yyyymmdd(out, "07/04/25");
  EXPECT_STREQ(out, "20250407");
  date_to_yyyymmdd(out, "31/12/99");
  EXPECT_STREQ(out, "19991231");
}

TEST(PlanningWeeks, WeeksOfPlanningYears) {
  // A calendar starting on Monday 02/01/2023: every week-year is 52 weeks
  // until the start day's anniversary drifts a week ahead of week 53.
  const long start = day_from_dmy(2, 1, 2023);
  EXPECT_EQ(weeks_in_year(start, 2023), 52);
  int weeks_53 = 0;
  for (int year = 2023; year <= 2035; ++year) weeks_53 += weeks_in_year(start, year) == 53;
  EXPECT_GE(weeks_53, 1);
  EXPECT_EQ(weeks_in_year(start, 2022), weeks_in_year_backward(start, 2022));

  int week = 0, week_year = 0;
  week_of_day(start, start - 3, &week, &week_year);
  EXPECT_EQ(week, 1);
  EXPECT_EQ(week_year, 2023);
  week_of_day(start, start + 13, &week, &week_year);
  EXPECT_EQ(week, 2);
  EXPECT_EQ(week_year, 2023);
  week_of_day(start, start + 364, &week, &week_year);
  EXPECT_EQ(week, 1);
  EXPECT_EQ(week_year, 2024);

  EXPECT_EQ(week_end_day(start, 1, 2023), start + 6);
  EXPECT_EQ(week_end_day(start, 1, 2024), start + 364 + 6);
  EXPECT_EQ(week_end_day(start, weeks_in_year(start, 2022), 2022), start - 1);
  EXPECT_EQ(week_end_of(start, start), start + 6);
  EXPECT_EQ(week_end_of(start, start + 9), start + 13);
}

}  // namespace
