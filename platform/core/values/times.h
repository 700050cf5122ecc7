// Times of the core library: the run's effective time, time of day as
// seconds after midnight, time texts in the framework's time formats, and
// the shared date and time texts.
#pragma once

#include <ctime>

// The current effective time as a calendar time (64-bit). It is the clock,
// unless the environment variable CYCLOR_NOW fixes it ("YYYY-MM-DD hh:mm:ss",
// local time) in a test or demonstration company (run_overrides.h), which is
// how test runs get repeatable dates. Also stored through the pointer when
// one is given.
std::time_t eff_time(std::time_t* t);

// Seconds after local midnight of a calendar time (0 to 86399).
int systimn(std::time_t t);

// Writes a time of day given in seconds in a time format (null or empty: the
// framework's, Get_timfmt):
//   ":99", ":9n"  "hh:mm"        "9n"  "hhmm"
//   ":9y", ":0Y"  "hh:mm:ss"     "9y"  "hhmmss"
// A first character that is neither a digit nor a letter is the separator;
// "y"/"Y" after the digit shows seconds. Blanks that end the format widen the
// text with blanks to the format's length (":0Y     " is 8 wide). Times of a
// day or more count from midnight again; a negative time writes blanks. The
// destination holds 16 bytes.
char* numtim(char* dest, long seconds, const char* format);

// Refreshes the printable date ("dd/mm/yyyy"), the time ("hh:mm:ss") and the
// date ("dd/mm/yy") texts from the effective time: usually called as
// gettime(Getsyspdate(), Getsystime(), Getsysdate()). Null ones are skipped.
void gettime(char* printable_date, char* time_text, char* date_text);
