// Dates of the core library: "dd/mm/yy" texts and the day numbers that
// compare and subtract as days. Day 1 is 01/01/1900; the last day accepted is
// 31/12/2099 (73049), so day x 86400 + seconds stays below 93^5. Two-digit
// years 00-49 are 2000-2049 and 50-99 are 1950-1999.
#pragma once

constexpr long kFirstDay = 1;        // 01/01/1900
constexpr long kLastDay = 73049;     // 31/12/2099
constexpr long kNoDay = 0;           // a blank date
constexpr long kInvalidDay = -1;     // a text that is no date

// Day number of a date text "d/m/yy" or "d/m/yyyy" (one or two digits for day
// and month, surrounding blanks allowed): 0 for a blank text (also "  /  /  "),
// -1 for a text that is no valid date.
long datchk(const char* text);
// The same check for form and report input: -1 for no date, else the value.
long valdat(const char* text);

// Writes "dd/mm/yy" of a day number into the destination (9 bytes); a day
// outside 1..73049 writes an empty text.
char* datconv(char* dest, long day);

// The four-digit year of a two-digit year by the century window; other
// values come back unchanged. The pointer form completes in place.
int fixyear(int year);
void fixyear(int* year);

// Writes a date value in a layout code: a separator, the widths of day, month
// and year, and "E" (day first): "/224E   " gives "dd/mm/yyyy", "/222E" gives
// "dd/mm/yy". A value of 0 or one that is no date writes an empty text. The
// destination holds 11 bytes.
char* numdat(char* dest, long value, const char* layout);

// Writes a "dd/mm/yy" date text in the display form of the framework's date
// format (Get_datfmt: "D10" four-digit years, otherwise "dd/mm/yy") into the
// destination of size bytes. A blank date gives an empty text; a text that is
// no date is copied as it stands.
char* fmtdat(char* dest, const char* date_text, int size);

// The date text of a day number held as six digits (read from the first six
// characters); "000000" or anything but digits gives an empty text. The
// result lives in a ring of the library's buffers.
const char* datform(const char* six_digits);

// Day number + getdyoffset() counts the days from 01/01/1800 (its day 0 is
// 31/12/1799); weekday = (day + getdyoffset() + 2) mod 7 with 0 for Monday.
long getdyoffset();

// Day, month and four-digit year of a day number; -1 when it is no valid day.
int datetodmy(long day, int* d, int* m, int* y);

// Writes the day number as day, month and year digits, "ddmmyy", into the
// destination (7 bytes); a day outside 1..73049 writes an empty text.
char* datetoddmmyy(char* dest, long day);
// Weekday of a day number, 0 Sunday to 6 Saturday.
int dow(long day);

// Day number of a calendar date, -1 when the date is invalid or out of range.
long day_from_dmy(int d, int m, int y);
