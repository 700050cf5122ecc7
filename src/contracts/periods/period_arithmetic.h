// Date arithmetic of contract periods: a count of days, weeks, months or
// years added to a day number, and the period of a series in which a date
// falls.
#pragma once

// The start plus count units ("001" days, "002" weeks, "003" months, "004"
// years); the start for a count of 0; 0 for any other unit. Months and years
// step on the two-digit year (99 + 1 is 00) and a fraction steps once more;
// a day past the month's end falls back to its last day.
long PeriodAdd(long start, double count, const char* unit);

// The day number of day/month/two-digit year; a day of 29 to 31 that the
// month lacks falls back to the month's last day; 0 when no date results.
long DateFromParts(int day, int month, int year);

// The period of length units, the series starting at start (moved on by
// offset count x multiplier when both are nonzero), that holds the date.
// 0 found (the outputs given are written: its first and last day and the
// whole periods before it); 1 the date is 0, 2 the start is 0, 3 the date
// lies before the start, 4 the periods do not advance.
int PeriodContaining(long date, long start, double length, const char* unit, double offset_count,
                     double offset_multiplier, long* period_start, long* period_end, double* whole_periods);
