// Working days of the MRP calendar: lead times counted back from a due day
// in working days when calendar control is on, in plain days otherwise.
// Calendars are used only when the system key "MRVERSION" is 1. One year's
// row is held in memory; the table is opened and closed around each read.
//
// A calendar row marks each day of its year as a working day, a stop day,
// both or neither. In table files the day data is 366 32-bit flags (2 a
// working day, 1 a stop day); on an SQL store (Ansisql) it is 12 month rows
// of 32 day codes: "P" working, "R" stop, "B" both, "N" neither.
#pragma once

// Kind "M" steps back `days` working days from the day: the (days + 1)-th
// working day counting back from the day itself, so 0 days gives the day
// when it works and the nearest earlier working day otherwise. Kind "D"
// first moves the caller's day back to the nearest stop day (the day itself
// counts) and steps back `days` plain days from there. Day 0 gives 0. Without
// calendar control, with "MRVERSION" other than 1, or when a needed year's
// row is missing, the result is day - days (not below 0) and the caller's day
// is left alone. Another kind shows "type_error" and gives the day.
long calendar_days_back(char kind, long* day, long days, bool calendar_control, const char* directory);

// The same five values in one record, as works-order costing hands them.
struct calendar_back_request {
  char kind;
  long day;
  long days;
  bool calendar_control;
  const char* directory;
};
long calendar_days_back(calendar_back_request* request);

// The working days after the earlier day up to the later day included (kind
// "M" only, else "type_error" and 0). Without calendar control or "MRVERSION"
// 1 the plain difference. A missing row of the later day's year pops up
// "calendar_missing" (not when *indicator is -1), sets *indicator 0 and gives
// 0; a missing earlier year ends the count with the plain difference.
long calendar_working_days(char kind, long day_1, long day_2, bool calendar_control, const char* directory,
                           int* indicator);

// The days from the day forward before the next stop day; 0 without calendar
// control, with "MRVERSION" other than 1, or when a needed row is missing.
long calendar_days_to_stop(long day, bool calendar_control, const char* directory);

// 1 when the row of the year ("yyyy") is loaded (a year already loaded is
// not read again), 0 when it or the whole table is missing: the cache is
// then empty. A calendar table that is there but cannot be read ends the run
// with "calendar_unreadable": counting plain days in its place would plan
// wrongly without a word.
int calendar_load(const char* year_text, const char* directory);
// Steps the year text back by one and loads that year; *index becomes the
// number of days of that year (366 in a leap year, else 365), one past its
// 31 December. 1 when loaded.
int calendar_previous_year(char* year_text, int* index, const char* directory);
// Empties the cache (the row and "MRVERSION", read again on next use).
void calendar_forget();
// "MRVERSION" as a number (0 when missing), read once per run.
int mr_version();
