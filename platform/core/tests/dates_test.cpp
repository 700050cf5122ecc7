// Day numbers and date texts: validity, the century window, leap years, the
// day offset and the text forms.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/core/date_texts.h"
#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"

namespace {

namespace chr = std::chrono;

// Independent reference: days after 31/12/1899 by the standard calendar.
long reference_day(int d, int m, int y) {
  // The conversion to sys_days does not refuse an impossible day: 31 February would quietly become
  // a day in March. Callers must pass real calendar dates.
  auto date = chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                                  chr::day{static_cast<unsigned>(d)}};
  auto zero = chr::year_month_day{chr::year{1899}, chr::December, chr::day{31}};
  return static_cast<long>((chr::sys_days{date} - chr::sys_days{zero}).count());
}

TEST(Dates, DatchkReadsValidDates) {
  struct Case {
    const char* text;
    int d, m, y;
  };
  // A two-digit year up to 49 belongs to 2000 and one from 50 to 1900, so 01/01/49 is 2049 and
  // 31/12/50 is 1950. One-digit fields and blanks around the text are accepted.
  const Case cases[] = {
      {"01/01/1900", 1, 1, 1900}, {"31/12/2099", 31, 12, 2099}, {"01/01/80", 1, 1, 1980},
      {"31/12/30", 31, 12, 2030},  {"01/01/49", 1, 1, 2049},     {"31/12/50", 31, 12, 1950},
      {"01/01/00", 1, 1, 2000},    {"31/12/99", 31, 12, 1999},   {"5/3/25", 5, 3, 2025},
      {"1/1/0", 1, 1, 2000},       {" 01/01/25  ", 1, 1, 2025},  {"29/02/00", 29, 2, 2000},
      {"29/02/24", 29, 2, 2024},   {"29/02/1904", 29, 2, 1904},  {"15/06/2025", 15, 6, 2025},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(datchk(c.text), reference_day(c.d, c.m, c.y)) << c.text;
    EXPECT_EQ(valdat(c.text), reference_day(c.d, c.m, c.y)) << c.text;
  }
  EXPECT_EQ(datchk("01/01/1900"), 1);
  // 200 years of 365 days plus 49 leap days (1904 to 2096, 1900 having none) make this day 73049.
  EXPECT_EQ(datchk("31/12/2099"), kLastDay);
}

TEST(Dates, DatchkRefusesTextsThatAreNoDate) {
  // 29/02/1900 lies inside the range, so only the century leap rule refuses it; 01/01/1899 and
  // 01/01/2100 are real dates refused for their year alone.
  const char* invalid[] = {
      "31/02/25",  "ab/cd/ef",  "29/02/25",  "29/02/1900", "29/02/2100", "32/01/25",
      "00/01/25",  "01/13/25",  "01/00/25",  "31/04/25",   "01/01/025",  "011/01/25",
      "01-01-25",  "01/01/25x", "01/01",     "/01/25",     "01/01/1899", "01/01/2100",
      "01/ 1/25",  "-1/01/25",  "01/01/",    "1.1.25",     "01/01/25/",
  };
  for (const char* text : invalid) {
    EXPECT_EQ(datchk(text), kInvalidDay) << text;
    EXPECT_EQ(valdat(text), kInvalidDay) << text;
  }
}

TEST(Dates, BlankDateIsDayZero) {
  for (const char* text : {"", "        ", "  /  /  "}) EXPECT_EQ(datchk(text), 0) << '"' << text;
  EXPECT_EQ(datchk(nullptr), 0);
}

TEST(Dates, CenturyWindowOrdersAndSubtractsAcrossTheBoundary) {
  EXPECT_GT(datchk("31/12/30"), datchk("01/01/80"));
  EXPECT_EQ(datchk("01/01/00") - datchk("31/12/99"), 1);
  EXPECT_EQ(datchk("01/03/00") - datchk("28/02/00"), 2);  // 2000 is a leap year
  struct Case {
    int two_digit, full;
  };
  const Case cases[] = {{0, 2000}, {30, 2030}, {49, 2049}, {50, 1950}, {80, 1980}, {99, 1999}};
  for (const Case& c : cases) {
    EXPECT_EQ(fixyear(c.two_digit), c.full);
    // The pointer form completes the year in place and must agree with the form that returns it.
    int year = c.two_digit;
    fixyear(&year);
    EXPECT_EQ(year, c.full);
    char text[16];
    std::snprintf(text, sizeof text, "01/01/%02d", c.two_digit);
    EXPECT_EQ(datchk(text), reference_day(1, 1, c.full));
  }
  // A year that already has its century passes through unchanged.
  EXPECT_EQ(fixyear(1985), 1985);
  EXPECT_LT(fixyear(99), fixyear(0));  // callers order years by the completion
}

TEST(Dates, EveryDayRoundTripsThroughItsText) {
  for (long day = kFirstDay; day <= kLastDay; ++day) {
    int d = 0, m = 0, y = 0;
    // ASSERT ends the test at the first bad day; EXPECT could report the same fault for tens of
    // thousands of days.
    ASSERT_EQ(datetodmy(day, &d, &m, &y), 0);
    ASSERT_EQ(reference_day(d, m, y), day);
    char text[9];
    datconv(text, day);
    ASSERT_EQ(date_text(day), text);
    // Outside these years the two-digit text names another century: day 1 is written 01/01/00,
    // which reads back as 01/01/2000, day 36525.
    if (y >= 1950 && y <= 2049) {
      ASSERT_EQ(datchk(text), day) << text;
    }
    char full[11];
    numdat(full, day, "/224E   ");
    ASSERT_EQ(datchk(full), day) << full;
  }
}

TEST(Dates, DayOutsideTheRangeWritesAnEmptyDate) {
  for (long day : {0L, -1L, kLastDay + 1, 999999L}) {
    // The filler shows that an empty text is really written, not that the buffer happened to be
    // empty.
    char text[9] = "xxxxxxx";
    EXPECT_STREQ(datconv(text, day), "") << day;
    EXPECT_EQ(date_text(day), "") << day;
    char full[11] = "xxxxxxxxx";
    EXPECT_STREQ(numdat(full, day, "/224E   "), "") << day;
    // One variable serves as all three outputs: if it still holds 7, a refused day has written
    // none of them.
    int d = 7;
    EXPECT_EQ(datetodmy(day, &d, &d, &d), -1);
    EXPECT_EQ(d, 7);
  }
}

TEST(Dates, DatetoddmmyyWritesSixDigitsOrNothing) {
  char text[7] = "xxxxxx";
  EXPECT_STREQ(datetoddmmyy(text, datchk("05/03/26")), "050326");
  EXPECT_STREQ(datetoddmmyy(text, datchk("31/12/1999")), "311299");
  EXPECT_STREQ(datetoddmmyy(text, 0), "");
  EXPECT_STREQ(datetoddmmyy(text, kLastDay + 1), "");
}

TEST(Dates, DayOffsetGivesCalendarDateAndWeekday) {
  for (long day : {1L, 2L, 36525L, datchk("31/03/25"), kLastDay}) {
    // gmtime_r counts from 01/01/1970, which is day 25568 here, so the sum is 0 for that day only
    // with an offset of 36523.
    std::time_t seconds = static_cast<std::time_t>(day + getdyoffset() - 62091) * 86400;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    int d = 0, m = 0, y = 0;
    datetodmy(day, &d, &m, &y);
    EXPECT_EQ(tm.tm_mday, d);
    EXPECT_EQ(tm.tm_mon + 1, m);
    EXPECT_EQ(tm.tm_year + 1900, y);
    // Counts Monday as 0: day 1 gives (1 + 36523 + 2) % 7 = 0. The tm and dow weekdays count
    // Sunday as 0, hence the shift by 6 below.
    int monday_first = static_cast<int>((day + getdyoffset() + 2) % 7);
    EXPECT_EQ(monday_first, (tm.tm_wday + 6) % 7) << day;
    EXPECT_EQ(dow(day), tm.tm_wday) << day;
    // The left side is the last second of the day; for day 73049 it is 6311519999.
    EXPECT_LT(static_cast<double>(day) * 86400 + 86399, 6956883693.0);  // 93^5
  }
  EXPECT_EQ(dow(datchk("01/01/1900")), 1);  // a Monday
}

TEST(Dates, NumdatLayouts) {
  long day = datchk("05/03/25");
  char text[11];
  EXPECT_STREQ(numdat(text, day, "/224E   "), "05/03/2025");
  EXPECT_STREQ(numdat(text, day, "/222E"), "05/03/25");
  EXPECT_STREQ(numdat(text, day, "-224E"), "05-03-2025");
  EXPECT_STREQ(numdat(text, 0, "/224E   "), "");  // what a refused valdat leads to
}

TEST(Dates, FmtdatFollowsTheDateFormat) {
  char saved[10];
  // The format is changed in place in a buffer shared with the rest of the process, so it is kept
  // here and put back at the end. The checks between are EXPECTs, which let a failing run still
  // reach that step.
  std::strcpy(saved, Get_datfmt());
  char out[16];
  std::strcpy(Get_datfmt(), "D8");
  EXPECT_STREQ(fmtdat(out, "5/3/25", sizeof out), "05/03/25");
  EXPECT_STREQ(fmtdat(out, "  /  /  ", sizeof out), "");
  // A text that is no date comes back as it was given.
  EXPECT_STREQ(fmtdat(out, "31/02/25", sizeof out), "31/02/25");
  // The size includes the terminator, so 5 leaves four characters.
  EXPECT_STREQ(fmtdat(out, "05/03/25", 5), "05/0");
  std::strcpy(Get_datfmt(), "D10");
  EXPECT_STREQ(fmtdat(out, "05/03/25", sizeof out), "05/03/2025");
  std::strcpy(Get_datfmt(), saved);
}

TEST(Dates, DatformShowsSixDigitDayNumbers) {
  EXPECT_STREQ(datform("036525"), "01/01/00");
  EXPECT_STREQ(datform("0365259999"), "01/01/00");  // a key: only six characters count
  EXPECT_STREQ(datform("000000"), "");
  EXPECT_STREQ(datform("12ab56"), "");
  EXPECT_STREQ(datform("12"), "");
  EXPECT_STREQ(datform(nullptr), "");
  // Both results are held before either is compared, so the second call must not overwrite the
  // text of the first.
  const char* a = datform("000001");
  const char* b = datform("000002");
  EXPECT_STREQ(a, "01/01/00");  // 1900
  EXPECT_STREQ(b, "02/01/00");
}

TEST(Dates, DayFromDmyChecksTheCalendar) {
  EXPECT_EQ(day_from_dmy(29, 2, 2024), reference_day(29, 2, 2024));
  EXPECT_EQ(day_from_dmy(29, 2, 2023), kInvalidDay);
  // This date and the next are real ones, one day before and one day after the accepted range.
  EXPECT_EQ(day_from_dmy(31, 12, 1899), kInvalidDay);
  EXPECT_EQ(day_from_dmy(1, 1, 2100), kInvalidDay);
}

}  // namespace
