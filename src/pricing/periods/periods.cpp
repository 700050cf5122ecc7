// Period calendar look-ups: start dates with roll-over into later years, the
// period holding a date, the next period, a period's end date and a ledger's
// current period with its dates.
#include "src/pricing/periods/periods.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_text.h"
#include "src/assets/upper_calls.h"

using currency_text::padded;

namespace {

// "CEFILESDD" and "FINPERCAL", read on the first successful use and kept.
struct CalendarSettings {
  // Becomes true only when both values are non-blank; until then each use reads the system keys
  // again.
  bool read = false;
  std::string directory;
  std::string calendar;
};
CalendarSettings& settings() {
  static CalendarSettings s;
  if (!s.read) {
    s.directory = trimmed_right(SysKeyValue("CEFILESDD", "01"));
    s.calendar = trimmed_right(SysKeyValue("FINPERCAL", "01"));
    s.read = !s.directory.empty() && !s.calendar.empty();
  }
  return s;
}

// The result can still be empty when no calendar is given and "FINPERCAL" is not set.
std::string calendar_or_default(const char* calendar) {
  if (!blank(calendar)) return trimmed_right(calendar);
  return settings().calendar;
}

// Builds the table's first key with fixed widths: calendar MAIN, year 2024 and period 03 give
// MAIN, six blanks and 202403. A short period is filled with blanks, not zeros, so callers pass
// two digits.
std::string key1(const std::string& calendar, int full, const std::string& period) {
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%4d%-2.2s", calendar.c_str(), full, period.c_str());
  return key;
}

bool same_calendar(const cecaldr_rec& row, const std::string& calendar) {
  // Both sides are brought to 10 characters, so trailing blanks make no difference.
  return padded(row.calendar, 10) == padded(calendar.c_str(), 10);
}

void date_of_row(const cecaldr_rec& row, char* date) {
  char text[9];
  std::memcpy(text, row.start_date, 8);
  text[8] = '\0';
  calendar_text_to_date(date, text);
}

// Writes two characters and a terminator, so out must hold 3 bytes.
void two(char* out, const char* text) { std::snprintf(out, 3, "%-2.2s", text); }

}  // namespace

int full_year(int year) { return fixyear(year); }

// A negative sum is lifted first because % keeps the sign: 3 and -5 give 98, while 99 and 1 give
// 0.
int add_mod_100(int a, int b) {
  while (a + b < 0) a += 100;
  return (a + b) % 100;
}

// The result sits in one static buffer that the next call overwrites; year_period_compare copies
// each side into a string for that reason.
const char* year_period_key(const char* yypp) {
  static char key[16];
  const std::string text = padded(yypp, 4);
  std::snprintf(key, sizeof key, "%04d%-2.2s", full_year(std::atoi(text.substr(0, 2).c_str())),
                text.substr(2, 2).c_str());
  return key;
}

// A blank works as the open end of a range: on the left it is an empty string and sorts before any
// key, on the right it is six high characters and sorts after the periods.
int year_period_compare(const char* a, const char* b) {
  const std::string left = blank(a) ? "" : std::string(year_period_key(a));
  const std::string right = blank(b) ? std::string(6, GetHighCharVal()) : std::string(year_period_key(b));
  const int c = std::memcmp(left.data(), right.data(), std::min(left.size(), right.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  if (left.size() == right.size()) return 0;
  return left.size() < right.size() ? -1 : 1;
}

// Compares day numbers, since dates written day first do not sort as text.
int date_compare(const char* a, const char* b) {
  const long da = datchk(a);
  const long db = datchk(b);
  return da < db ? -1 : (da > db ? 1 : 0);
}
long date_difference(const char* a, const char* b) { return datchk(a) - datchk(b); }
int day_of_week(const char* date) { return static_cast<int>((datchk(date) + getdyoffset() + 2) % 7); }

void date_to_calendar_text(const char* date, char* text) {
  int d = 0, m = 0, y = 0;
  // A date that cannot be converted gives an empty text, which period_lookup takes as "no period".
  // Otherwise text receives 9 bytes.
  if (datetodmy(datchk(date), &d, &m, &y) < 0) {
    text[0] = '\0';
    return;
  }
  std::snprintf(text, 9, "%4d%02d%02d", y, m, d);
}

// The century is dropped: 20240315 becomes 15/03/24. date must hold 9 bytes.
void calendar_text_to_date(char* date, const char* text) {
  const std::string t = padded(text, 8);
  std::snprintf(date, 9, "%-2.2s/%-2.2s/%-2.2s", t.substr(6, 2).c_str(), t.substr(4, 2).c_str(),
                t.substr(2, 2).c_str());
}

void current_user_group(char* text) { std::strcpy(text, Get_ugroup()); }

// One holder for the whole run: action 0 clears it, 1 copies it out and 2 offers a day, which is
// kept only if it is older than the held one or none is held. Day 0 means empty, and on equal days
// the first offered stays.
void earliest_day_holder(int action, long* day, char* text) {
  static long held_day = 0;
  static std::string held_text;
  if (action == 0) {
    held_day = 0;
    held_text.clear();
  } else if (action == 1) {
    *day = held_day;
    std::strcpy(text, held_text.c_str());
  } else if (action == 2 && (held_day == 0 || *day < held_day)) {
    held_day = *day;
    held_text = text;
  }
}

int calendar_settings_read(char* directory, char* calendar) {
  const CalendarSettings& s = settings();
  // The buffers are written only when both settings are known; on 0 they keep what they held.
  if (!s.read) return 0;
  std::strcpy(directory, s.directory.c_str());
  std::strcpy(calendar, s.calendar.c_str());
  return -1;
}

// Finds the highest period of a year without reading them all: a high character in the period's
// place positions the table behind the year's rows, and one step back gives the last of them. Its
// period number is returned as the count.
int last_period_of_year(const char* year, char* count, const char* calendar, int handle) {
  const std::string cal = calendar_or_default(calendar);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s%4d%c", cal.c_str(), full_year(std::atoi(year)), GetHighCharVal());
  cecaldr_rec row{};
  // Past the year's last period: the table is placed after it.
  row_or_stop(dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, nullptr, 0), "cecaldr.m");
  if (!row_or_stop(dbi_read(handle, 3, key, 1, 0, &row, sizeof row), "cecaldr.m")) return 0;
  // For a year without rows the step back lands in an earlier year or another calendar, so both
  // have to be checked.
  if (!same_calendar(row, cal) || std::atoi(field_text(row.year, 4).c_str()) != full_year(std::atoi(year))) return 0;
  two(count, row.period);
  return -1;
}

// Accepts a period beyond the end of its year and carries it into the following ones. If year 23
// has 12 periods, period 14 of 23 becomes period 02 of 24 and that period's start date is
// returned.
int period_start_date(const char* period, const char* year, char* date, const char* calendar, int handle) {
  const std::string cal = calendar_or_default(calendar);
  int p = std::atoi(period);
  int y = std::atoi(year);
  for (;;) {
    char year_text[8], count[3] = {};
    std::snprintf(year_text, sizeof year_text, "%02d", y);
    // Each year passed must be in the calendar; the first one that is not ends the loop with 0.
    if (!last_period_of_year(year_text, count, cal.c_str(), handle)) return 0;
    const int n = std::atoi(count);
    // A count of 0 would never bring p down, so it ends the loop too.
    if (n <= 0 || p <= n) break;
    p -= n;
    // Years are two digits here, so 99 is followed by 00.
    y = add_mod_100(y, 1);
  }
  char p_text[8];
  std::snprintf(p_text, sizeof p_text, "%02d", p);
  const std::string key = key1(cal, full_year(y), p_text);
  cecaldr_rec row{};
  if (!row_or_stop(dbi_read(handle, 1, key.c_str(), 1, 0, &row, sizeof row), "cecaldr.m")) return 0;
  date_of_row(row, date);
  return -1;
}

// Opens the calendar table for this one call; callers with many look-ups can pass their own handle
// to period_start_date.
int calendar_period_lookup(const char* period, const char* year, char* date, const char* calendar) {
  CalendarTable table;
  if (table.handle() < 0) return 0;
  return period_start_date(period, year, date, calendar, table.handle());
}

// Goes from a period to its start date; period_of_date is the look-up in the other direction.
int calendar_period_of_date(const char* period, const char* year, char* date) {
  return calendar_period_lookup(period, year, date, "");
}

int ledger_period_start_in_calendar(const char* period, char* date, const char* calendar, const char* ledger) {
  char name[16];
  // The year comes from the ledger's own system key: ledger "SL" reads "SLYEAR". Without that key
  // there is no date.
  std::snprintf(name, sizeof name, "%-2.2sYEAR", ledger);
  char year[32] = {};
  if (!SysKeyCopy(name, year)) return 0;
  return calendar_period_lookup(period, trimmed_right(year).c_str(), date, calendar);
}

int ledger_period_of_date(const char* period, char* date, const char* ledger) {
  return ledger_period_start_in_calendar(period, date, "", ledger);
}

int finpercal_period_date(const char* yypp, char* date) {
  // Year first, then period: 2403 is period 03 of year 24.
  const std::string text = padded(yypp, 4);
  const std::string calendar = trimmed_right(SysKeyValue("FINPERCAL", "01"));
  return calendar_period_lookup(text.substr(2, 2).c_str(), text.substr(0, 2).c_str(), date, calendar.c_str());
}

int periods_in_year_of_calendar(const char* year, char* count, const char* calendar) {
  CalendarTable table;
  if (table.handle() < 0) return 0;
  return last_period_of_year(year, count, calendar, table.handle());
}
int periods_in_year(const char* year, char* count) { return periods_in_year_of_calendar(year, count, ""); }

// Searches by calendar and start date. A date that starts a period hits its row directly;
// otherwise the table goes on to the next start and one step back gives the period. With starts on
// 1 March and 1 April, 15 March reaches the April row and returns to March's.
int period_lookup(const char* date, char* period, char* year, const char* calendar, int handle) {
  struct Cached {
    std::string key, period, year;
  };
  static Cached cache;
  const std::string cal = calendar_or_default(calendar);
  char ymd[9] = {};
  date_to_calendar_text(date, ymd);
  if (ymd[0] == '\0') return 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s%s", cal.c_str(), ymd);
  // Only the last period found is remembered, under calendar and date together, so repeated
  // questions about one date skip the table.
  if (!cache.key.empty() && cache.key == key) {
    std::strcpy(period, cache.period.c_str());
    std::strcpy(year, cache.year.c_str());
    return -1;
  }
  // Paired with the switch-off after the reads, so no return may be put between the two.
  dbi_scroll(handle, 1);
  // The last row of a calendar only closes the period before it: a period
  // holds the date only when a later row of the calendar follows.
  cecaldr_rec row{}, next{};
  char position[121];
  std::memcpy(position, key, sizeof position);
  bool found = false;
  // A calendar that cannot be read ends the run rather than give "no period".
  const auto read = [&](int mode, char* at, cecaldr_rec* into) {
    return row_or_stop(dbi_read(handle, mode, at, 2, 0, into, sizeof *into), "cecaldr.m");
  };
  if (row_or_stop(dbi_read(handle, 1, static_cast<const char*>(key), 2, 0, &row, sizeof row), "cecaldr.m")) {
    // The row found already is the answer; this read only proves that a later row of the calendar
    // follows.
    found = read(2, position, &next) && same_calendar(next, cal);
  } else if (read(2, position, &next) && same_calendar(next, cal)) {
    // The forward read proves that the date lies before a later start, and the backward one
    // fetches the period. A date before the calendar's first start fails here, as the step back
    // leaves the calendar.
    found = read(3, position, &row) && same_calendar(row, cal);
  }
  dbi_scroll(handle, 0);
  if (!found) return 0;
  // Results are set only on success, and the year loses its century.
  two(period, row.period);
  two(year, row.year + 2);
  cache = {key, period, year};
  return -1;
}

int period_of_date_in_calendar(const char* date, char* period, char* year, const char* calendar) {
  // This handle comes from FileHandle and is not closed here, unlike the look-ups that open a
  // CalendarTable for each call.
  const int handle = FileHandle(kCecaldrFile, 1);
  if (handle < 0) return 0;
  return period_lookup(date, period, year, calendar, handle);
}

int period_of_date(const char* date, char* period, char* year) {
  return period_of_date_in_calendar(date, period, year, "");
}

int period_end_date(const char* period, const char* year, char* date, const char* calendar, int handle) {
  const std::string cal = calendar_or_default(calendar);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", key1(cal, full_year(std::atoi(year)), padded(period, 2)).c_str());
  cecaldr_rec row{};
  // The period's own row, when there is one, places the table before the next period's.
  row_or_stop(dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, nullptr, 0), "cecaldr.m");
  // The end is worked out from the next period's start, so the calendar's last row has no end date
  // and gives 0.
  if (!row_or_stop(dbi_read(handle, 2, key, 1, 0, &row, sizeof row), "cecaldr.m") || !same_calendar(row, cal))
    return 0;
  char start[9];
  date_of_row(row, start);
  // A next period starting on 01/04/24 gives 31/03/24, whatever the length of the month or a leap
  // year.
  const long day = datchk(start) - 1;
  // With no usable day the date comes back empty although the result is still -1, so a caller may
  // need to test the text too.
  if (day <= 0)
    date[0] = '\0';
  else
    datconv(date, day);
  return -1;
}

int next_period_lookup(const char* period, const char* year, char* year_out, char* period_out,
                       const char* calendar, int handle) {
  const std::string cal = calendar_or_default(calendar);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", key1(cal, full_year(std::atoi(year)), padded(period, 2)).c_str());
  cecaldr_rec row{};
  // Unlike in period_end_date the given period must exist itself; only then is the row after it
  // taken as the next.
  if (!row_or_stop(dbi_read(handle, 1, static_cast<const char*>(key), 1, 0, &row, sizeof row), "cecaldr.m"))
    return 0;
  // Taking the next row in key order crosses the year end by itself: after the last period of a
  // year comes the first of the following one.
  if (!row_or_stop(dbi_read(handle, 2, key, 1, 0, &row, sizeof row), "cecaldr.m") || !same_calendar(row, cal))
    return 0;
  two(year_out, row.year + 2);
  two(period_out, row.period);
  return -1;
}

int next_period_in_calendar(const char* period, const char* year, char* year_out, char* period_out,
                            const char* calendar) {
  CalendarTable table;
  if (table.handle() < 0) return 0;
  return next_period_lookup(period, year, year_out, period_out, calendar, table.handle());
}

int next_period(const char* period, const char* year, char* year_out, char* period_out) {
  return next_period_in_calendar(period, year, year_out, period_out, "");
}

// Compares the start dates in the calendar, not the YYPP texts, so year 00 can rank after 99. On
// equal dates b is returned; the result is one of the two pointers passed in, not a copy.
const char* later_period(const char* a, const char* b) {
  char date_a[9] = {}, date_b[9] = {};
  // A period that is not found counts as an empty date, so the comparison still has a defined text
  // to read.
  if (!finpercal_period_date(a, date_a)) date_a[0] = '\0';
  if (!finpercal_period_date(b, date_b)) date_b[0] = '\0';
  return datchk(date_a) > datchk(date_b) ? a : b;
}

namespace {
// Provided to assets: the two-digit year arithmetic.
[[maybe_unused]] const bool add_mod_100_provided_to_assets = assets_upper_calls().add_mod_100.provide(add_mod_100);
}  // namespace
