// Times of day and durations held as minutes: the current time as form text,
// parsing and printing times and durations, day-and-minute arithmetic, and
// the check of a typed time. Times are minutes after midnight, -1 no time.
#pragma once

// The current time in the formats the forms use: ":99", ":0Y     ", and
// ":9y" with the flag set, else ":9n". The out buffer holds 16 bytes.
void current_time_text(char* out);
void current_time_text_zero(char* out);
void time_text_now(char* out, int with_seconds);

// "hh:mm" or "hhmm" (blanks skipped): -1 valid with the minutes, 0 invalid.
// A text without digits or a colon is valid and gives -1 (no time).
int parse_time_minutes(const char* text, int* minutes);
// "hh:mm" into size bytes: -1 when shown plainly; 0 when shown with stars,
// with a trailing star (past a day) or with a negative part set to 0.
int minutes_to_hhmm(char* out, int minutes, int size);

// "2h30m", "90", "1h": -1 valid with the minutes, 0 invalid.
int parse_duration(const char* text, int* minutes);
// "%dh%2dm" (a leading "-" when negative) into size bytes: -1 written, 0
// when it does not fit (stars then).
int duration_text(char* out, int minutes, int size);

// A point in time is a day number and minutes after midnight.
int add_minutes(long day, int minutes, int add, long* day_out, int* minutes_out);
int sub_minutes(long day, int minutes, int subtract, long* day_out, int* minutes_out);
long minutes_between(long day1, int minutes1, long day2, int minutes2);

// "hh:mm" or "hh:mm:ss" as typed: -1 valid, 0 with the pop-up naming the
// fault. With a day count above 0 the time must not be later than now.
int check_time_entry(const char* text, int day_count);
