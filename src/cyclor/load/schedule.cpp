// Advance of the schedule dates of standard orders.
#include "src/cyclor/load/schedule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/dates.h"

namespace {

// Dates come in and go back as dd/mm/yy texts, and schedule_advance picks the arithmetic by unit.
// Weeks, and the day before a quarter day, go through datchk's day number and back through
// datconv, while years and months change the parsed parts and then mend a day the new month lacks.
// Years stay two digits throughout, so 99 is followed by 00. Nothing is kept between calls: the
// results are left in the caller's two strings.
constexpr int kStepBackLimit = 31;

// The quarter days as month/day (to find the quarter a date lies in, compared
// as texts) and as day/month (to build dates).
constexpr const char* kQuarterMonthDay[4] = {"03/25", "06/24", "09/29", "12/25"};
constexpr const char* kQuarterDayMonth[4] = {"25/03", "24/06", "29/09", "25/12"};

struct date_parts {
  int day = 0;
  int month = 0;
  int year = 0;
};

// A text that ends before the position gives 0, so a blank date parses as 0, 0, 0 and substr is
// not asked for a start beyond the end.
int two_digits(const std::string& text, std::size_t at) {
  if (text.size() <= at) return 0;
  return std::atoi(text.substr(at, 2).c_str());
}

// Day, month and year from characters 1-2, 4-5 and 7-8.
date_parts parts_of(const std::string& date) {
  return {two_digits(date, 0), two_digits(date, 3), two_digits(date, 6)};
}

// "%02d/%02d/%02d" of the parts; only their last two digits fit a dd/mm/yy text.
unsigned two_digit(int value) { return static_cast<unsigned>(value < 0 ? -value : value) % 100u; }

// Each part is reduced below 100, so the result has exactly 8 characters; date_step_back counts on
// this when it copies 9 bytes.
std::string two_digit_date(int day, int month, int year) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u", two_digit(day), two_digit(month),
                two_digit(year));
  return text;
}

bool valid_date(const std::string& date) { return datchk(date.c_str()) >= 1; }

std::string from_day_number(long day) {
  char text[16] = "";
  if (day != 0) datconv(text, day);
  return text;
}

int next_year(int year) { return year >= 99 ? 0 : year + 1; }

// The new pair spans one quarter: first becomes a quarter day and second the day before the
// following one, so 10/10/24 gives 25/12/24 and 24/03/25. The old second date is not read.
void advance_quarter_day(std::string& first, std::string& second) {
  const date_parts date = parts_of(first);
  char month_day[8];
  std::snprintf(month_day, sizeof month_day, "%02d%02d", date.month % 100, date.day % 100);
  int year = date.year;
  int quarter = 0;
  while (quarter < 4 && std::strcmp(month_day, kQuarterMonthDay[quarter]) >= 0) ++quarter;
  if (quarter == 4) {
    quarter = 0;
    year = next_year(year);
  }
  char text[24];
  std::snprintf(text, sizeof text, "%-5.5s/%02d", kQuarterDayMonth[quarter], year);
  first = text;
  if (quarter == 3) {
    quarter = 0;
    year = next_year(year);
  } else {
    ++quarter;
  }
  std::snprintf(text, sizeof text, "%-5.5s/%02d", kQuarterDayMonth[quarter], year);
  second = from_day_number(datchk(text) - 1);
}

std::string advance_weeks(const std::string& date, int weeks) {
  return from_day_number(datchk(date.c_str()) + 7L * weeks);
}

std::string advance_years(const std::string& date, int years) {
  const date_parts parts = parts_of(date);
  const int year = (parts.year + years) % 100;
  std::string text = two_digit_date(parts.day, parts.month, year);
  // 29/02/24 plus 1 year has no such day and becomes 28/02/25; any other invalid result is
  // returned as it is.
  if (!valid_date(text) && parts.day == 29 && parts.month == 2) text = two_digit_date(28, 2, year);
  return text;
}

std::string advance_months(const std::string& date, int months, bool end_of_month) {
  date_parts parts = parts_of(date);
  parts.month += months;
  while (parts.month > 12) {
    parts.month -= 12;
    parts.year = next_year(parts.year);
  }
  char text[16];
  // With end_of_month the day starts at 31 and is stepped back, giving 30/04 for April. Otherwise
  // 31/01/25 plus 1 month tries 31/02/25 and ends at 28/02/25.
  std::snprintf(text, sizeof text, "%s",
                two_digit_date(end_of_month ? 31 : parts.day, parts.month, parts.year).c_str());
  date_step_back(text);
  return text;
}

}  // namespace

long date_step_back(char* date) {
  long result = datchk(date);
  // The limit ends the loop when no day can help, as with month 13; the text is then still invalid
  // and the result below 1.
  for (int step = 0; step < kStepBackLimit && result < 1; ++step) {
    const date_parts parts = parts_of(date);
    int day = parts.day - 1;
    if (day <= 0) day = 31;
    std::memcpy(date, two_digit_date(day, parts.month, parts.year).c_str(), 9);
    result = datchk(date);
  }
  return result;
}

void schedule_advance(std::string_view unit, std::string_view count_text, std::string& first,
                      std::string& second) {
  if (unit == "QDAY") {
    advance_quarter_day(first, second);
    return;
  }
  int count = std::atoi(std::string(count_text).c_str());
  const bool second_valid = valid_date(second);
  if (unit == "WEEK") {
    if (count < 1) count = 1;
    first = advance_weeks(first, count);
    if (second_valid) second = advance_weeks(second, count);
  } else if (unit == "ANNUAL") {
    if (count < 1) count = 1;
    first = advance_years(first, count);
    if (second_valid) second = advance_years(second, count);
  } else {
    // A count outside 1 to 99 means 12 months here, where weeks and years fall back to 1.
    if (count < 1 || count > 99) count = 12;
    first = advance_months(first, count, false);
    // Only the second date is moved to the month's end by "EOM"; the first keeps its day where the
    // month has it.
    if (second_valid) second = advance_months(second, count, unit == "EOM");
  }
}
