// Report-language dates, times and durations split, built and read.
#include <gtest/gtest.h>

#include "platform/core/values/dates.h"
#include "platform/core/values/report_times.h"

namespace {

// The three parts are packed into one number for a single comparison: 15, 3 and 7 give 150307,
// which also shows that a two-digit year is returned as written. Slashes or hyphens separate the
// parts, and blanks around the text are accepted.
TEST(ReportTimes, DateTextsSplitIntoThreeNumbers) {
  int d = 0, m = 0, y = 0;
  EXPECT_TRUE(strtodmy("15/03/07", &d, &m, &y));
  EXPECT_EQ(d * 10000 + m * 100 + y, 150307);
  EXPECT_TRUE(strtodmy(" 1-2-2020 ", &d, &m, &y));
  EXPECT_EQ(y, 2020);
  for (const char* bad : {"", "15/03", "15//07", "a/b/c", "15/03/07x", "1234567890/1/1"})
    EXPECT_FALSE(strtodmy(bad, &d, &m, &y)) << bad;
  EXPECT_EQ(qeltodbdate(day_from_dmy(15, 5, 2026), 57), 20260515);
  EXPECT_EQ(qeltodbdate(0, 57), -1);
  EXPECT_EQ(qeltodbdate(day_from_dmy(15, 5, 2026), 12), -1);
}

// Times are seconds since midnight, so 86399 is the last valid one and 86400 is refused. 3725 is 1
// hour, 2 minutes and 5 seconds, packed as 10205.
TEST(ReportTimes, TimesOfDay) {
  EXPECT_EQ(hmstotime(23, 59, 59), 86399);
  EXPECT_EQ(hmstotime(24, 0, 0), -1);
  EXPECT_EQ(hmstotime(1, 60, 0), -1);
  int h = 0, m = 0, s = 0;
  EXPECT_EQ(timetohms(3725, &h, &m, &s), 0);
  EXPECT_EQ(h * 10000 + m * 100 + s, 10205);
  EXPECT_EQ(timetohms(86400, &h, &m, &s), -1);
  EXPECT_TRUE(strtohms("7:05", &h, &m, &s));
  EXPECT_EQ(h * 10000 + m * 100 + s, 70500);
  EXPECT_FALSE(strtohms("7", &h, &m, &s));
  EXPECT_FALSE(strtohms("7:05:", &h, &m, &s));
}

// 1 day, 2 hours, 3 minutes and 4 seconds are 86400 + 7200 + 180 + 4 = 93784. 24856 days would be
// 2147558400 seconds, above 2147483647.
TEST(ReportTimes, Durations) {
  long d = 0;
  int h = 0, m = 0, s = 0;
  EXPECT_EQ(dhmstodur(1, 2, 3, 4), 93784);
  EXPECT_EQ(dhmstodur(0, 24, 0, 0), -1);
  EXPECT_EQ(dhmstodur(24856, 0, 0, 0), -1);  // past the largest 32-bit duration
  EXPECT_EQ(durtodhms(93784, &d, &h, &m, &s), 0);
  EXPECT_EQ(d * 1000000 + h * 10000 + m * 100 + s, 1020304);
  EXPECT_EQ(durtodhms(-1, &d, &h, &m, &s), -1);
  EXPECT_TRUE(strtodhms("01d 02h 03m 04s", &d, &h, &m, &s));
  EXPECT_EQ(d * 1000000 + h * 10000 + m * 100 + s, 1020304);
  EXPECT_TRUE(strtodhms("5m", &d, &h, &m, &s));
  EXPECT_EQ(d + h + m + s, 5);
  EXPECT_TRUE(strtodhms("02:30", &d, &h, &m, &s));
  EXPECT_EQ(h * 100 + m, 230);
  // A number needs its unit, a unit needs its number, and a unit may appear once.
  for (const char* bad : {"", "5", "5x", "1d 1d", "d"}) EXPECT_FALSE(strtodhms(bad, &d, &h, &m, &s)) << bad;
}

}  // namespace
