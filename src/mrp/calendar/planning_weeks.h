// Calendar years of day numbers and the weekly planning calendar: every
// planning year (week-year) is 52 or 53 whole weeks, week 1 of the first one
// beginning on the calendar's start day.
#pragma once

#include <ctime>

// The four-digit calendar year of a day number.
int daynum_year(long day);
// 0 for 1 January.
int day_of_year(long day);
// The calendar year of day b less the day of the year of day a.
int year_of_shifted_day(long day_a, long day_b);
// 1 when leap, else 0.
int leap_year(int year);
// "dd/mm/yy" into "yyyymmdd" (9 bytes), the year completed by the century
// window.
void date_to_yyyymmdd(char* out, const char* date_text);

// 52 or 53: the weeks of a week-year of the calendar starting on start_day.
int weeks_in_year(long start_day, int week_year);
int weeks_in_year_forward(long start_day, int week_year);
int weeks_in_year_backward(long start_day, int week_year);
// The week (from 1) and week-year holding the day; a day before the start
// day is week 1 of the start year.
void week_of_day(long start_day, long day, int* week, int* week_year);
// The day number of the last day of the week of the week-year.
long week_end_day(long start_day, int week, int week_year);
// The last day of the 7-day period from the start day that holds the day.
long week_end_of(long start_day, long day);

// The broken-down local time of seconds since the epoch.
std::tm local_time_of(std::time_t seconds);
