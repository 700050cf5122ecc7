// Dates, times of day and durations as the report language splits, builds
// and reads them: day/month/year texts, hours/minutes/seconds, and
// days/hours/minutes/seconds, with the database's eight-digit date.
#pragma once

// Day, month and year of a date text: three numbers split by one character
// that is no digit ("15/03/07", "1-3-2007"). Nonzero when read; the year is
// as written (fixyear completes two digits).
int strtodmy(const char* text, int* day, int* month, int* year);

// Seconds after midnight of hours 0-23, minutes and seconds 0-59; -1 when
// one is out of range.
long hmstotime(int hours, int minutes, int seconds);
// Hours, minutes and seconds of a time 0-86399; -1 for any other time.
int timetohms(long time, int* hours, int* minutes, int* seconds);
// Hours, minutes and optional seconds of "hh:mm" or "hh:mm:ss". Nonzero when
// read.
int strtohms(const char* text, int* hours, int* minutes, int* seconds);

// Seconds of days 0 or more, hours 0-23, minutes and seconds 0-59; -1 when
// one is out of range or the total passes the largest 32-bit duration.
long dhmstodur(long days, int hours, int minutes, int seconds);
// Days, hours, minutes and seconds of a duration of 0 or more; -1 when it is
// negative.
int durtodhms(long duration, long* days, int* hours, int* minutes, int* seconds);
// A duration text: numbers each followed by its unit letter d, h, m or s
// ("01d 02h 03m 04s", "3h 5m"), blanks between them, each unit at most once;
// or a time text "hh:mm[:ss]" taken as hours, minutes and seconds. Missing
// parts are 0. Nonzero when read.
int strtodhms(const char* text, long* days, int* hours, int* minutes, int* seconds);

// The database form of a day number: format 57 is the number yyyymmdd;
// -1 for a day that is no date or another format.
long qeltodbdate(long day, int format);
