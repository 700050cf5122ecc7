// Period calendar look-ups and the posting-range check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

TEST(Periods, StartDatesRollIntoLaterYears) {
  currency_fixture::Company co("start");
  co.monthly_calendar("FIN", 2020, 2021);
  char date[9] = {};
  // A period beyond the year's count moves on into the next year: 14 of 2020 less its 12 periods
  // is period 2 of 2021. The result -1 means found and 0 not found.
  EXPECT_EQ(finpercal_period_date("2014", date), -1);
  EXPECT_STREQ(date, "01/02/21");
  EXPECT_EQ(finpercal_period_date("2003", date), -1);
  EXPECT_STREQ(date, "01/03/20");
  // Period 25 passes two years of 12 periods and lands on period 1 of 2022. That start date is
  // known although the calendar was asked for 2020 to 2021 only.
  EXPECT_EQ(calendar_period_lookup("25", "20", date, "FIN"), -1);
  EXPECT_STREQ(date, "01/01/22");
  // Period 00 is refused and does not roll back into the year before.
  EXPECT_EQ(calendar_period_lookup("00", "20", date, "FIN"), 0);
  EXPECT_EQ(calendar_period_lookup("01", "25", date, "FIN"), 0);
  char count[3] = {};
  EXPECT_EQ(periods_in_year("20", count), -1);
  EXPECT_STREQ(count, "12");
}

TEST(Periods, PeriodOfADate) {
  currency_fixture::Company co("ofdate");
  co.monthly_calendar("FIN", 2020, 2021);
  // The dates sit on the edges: the first day of a period, the leap day, the last day of the
  // calendar and the days just outside it. 01/01/22 belongs to no period here, although a look-up
  // by period number does give it as a start date.
  struct Case {
    const char* date;
    int found;
    const char* period;
    const char* year;
  } cases[] = {
      {"15/03/20", -1, "03", "20"}, {"01/03/20", -1, "03", "20"}, {"29/02/20", -1, "02", "20"},
      {"31/12/21", -1, "12", "21"}, {"01/01/22", 0, "", ""},       {"05/01/22", 0, "", ""},
      {"31/12/19", 0, "", ""},
  };
  for (const Case& c : cases) {
    char period[3] = {}, year[3] = {};
    EXPECT_EQ(period_of_date(c.date, period, year), c.found) << c.date;
    // The outputs are compared only after a hit, so nothing is promised about them when no period
    // is found.
    if (c.found) {
      EXPECT_STREQ(period, c.period) << c.date;
      EXPECT_STREQ(year, c.year) << c.date;
    }
  }
}

TEST(Periods, NextPeriodAndEndDate) {
  currency_fixture::Company co("next");
  co.monthly_calendar("FIN", 2020, 2020);
  char year[3] = {}, period[3] = {}, date[9] = {};
  // The calendar covers 2020 alone, yet period 12 still has a successor, 01 of 2021. That one is
  // the last, so asking for the period after it gives 0.
  EXPECT_EQ(next_period("12", "20", year, period), -1);
  EXPECT_STREQ(year, "21");
  EXPECT_STREQ(period, "01");
  EXPECT_EQ(next_period("01", "21", year, period), 0);
  const int handle = dbi_open((co.dir() + "/ce/cecaldr.m").c_str(), 0, 0, 0);
  ASSERT_GE(handle, 0);
  // The end date is the day before period 03 starts on 01/03/20, which is 29 February in a leap
  // year. The caller opens the calendar, passes the handle in and closes it afterwards.
  EXPECT_EQ(period_end_date("02", "20", date, "FIN", handle), -1);
  EXPECT_STREQ(date, "29/02/20");
  dbi_close(handle, 0);
}

// A calendar row that cannot be read is never taken for a period that is
// not there: each look-up that reaches it ends the run.
TEST(Periods, AnUnreadableCalendarRowEndsTheRun) {
  currency_fixture::Company co("damaged");
  co.monthly_calendar("FIN", 2020, 2020);
  // The first 16 characters of the key are the calendar name padded to ten, the four-digit year
  // and the two-digit period. The expected count of 1 makes sure that just period 03 of 2020 is
  // damaged.
  ASSERT_EQ(fixture::damage_rows(co.dir() + "/ce/cecaldr.m",
                                 "WHERE substr(CAST(k1 AS TEXT), 1, 16) = 'FIN       202003'"),
            1);
  char date[9] = {}, period[3] = {}, year[3] = {};
  // A death test runs its statement in a child process, so this process survives the three fatal
  // look-ups and can go on to read period 04.
  EXPECT_DEATH(calendar_period_lookup("03", "20", date, "FIN"), "cecaldr.m cannot be read");
  EXPECT_DEATH(period_of_date("15/03/20", period, year), "cecaldr.m cannot be read");
  // Period 02 itself is readable; the run ends because its successor is the damaged row.
  EXPECT_DEATH(next_period("02", "20", year, period), "cecaldr.m cannot be read");
  // Rows that can be read still answer.
  EXPECT_EQ(calendar_period_lookup("04", "20", date, "FIN"), -1);
  EXPECT_STREQ(date, "01/04/20");
}

TEST(Periods, YearAndPeriodArithmetic) {
  // Results wrap into 0 to 99 for negative sums too: 5 - 205 is -200, which gives 0 and not a
  // negative remainder.
  EXPECT_EQ(add_mod_100(99, 1), 0);
  EXPECT_EQ(add_mod_100(0, -1), 99);
  EXPECT_EQ(add_mod_100(5, -205), 0);
  EXPECT_STREQ(year_period_key("2003"), "202003");
  // Two-digit years are ordered by century, so 99 counts as 1999 and comes before 00 as 2000.
  // Comparing the plain text would reverse them. On the next line an empty period ranks after a
  // real one.
  EXPECT_LT(year_period_compare("9912", "0001"), 0);
  EXPECT_LT(year_period_compare("2012", ""), 0);
  EXPECT_GT(year_period_compare("2101", "2012"), 0);
  EXPECT_EQ(year_period_compare("2003", "2003"), 0);
  char text[9] = {}, date[9] = {};
  date_to_calendar_text("05/03/20", text);
  EXPECT_STREQ(text, "20200305");
  calendar_text_to_date(date, text);
  EXPECT_STREQ(date, "05/03/20");
}

TEST(Periods, LedgerPeriodsLieInTheLedgersYear) {
  currency_fixture::Company co("ledger");
  co.monthly_calendar("FIN", 2020, 2021);
  for (int year = 2020; year <= 2022; ++year) {  // one period a year, from 15 January
    char start[16];
    // The start is written as year, month and day without separators, so 2021 gives 20210115.
    std::snprintf(start, sizeof start, "%04d0115", year);
    co.period("ALT", year, 1, start);
  }
  co.put_syskey("SLYEAR", "20");
  co.put_syskey("NLYEAR", "21  ");
  // The ledger code selects its year from the setting named after it, such as SLYEAR. CB has no
  // such setting and finds nothing, while XX has year 25, which lies past the calendar. In ALT a
  // year has a single period, so period 02 of 2020 is already period 01 of 2021.
  const struct {
    const char* name;
    const char* period;
    const char* calendar;  // null: the default calendar
    const char* ledger;
    int found;
    const char* date;
  } cases[] = {
      {"sales ledger year", "03", nullptr, "SL", -1, "01/03/20"},
      {"nominal year without its blanks", "02", nullptr, "NL", -1, "01/02/21"},
      {"rolled into the next year", "13", nullptr, "SL", -1, "01/01/21"},
      {"ledger without a year", "03", nullptr, "CB", 0, ""},
      {"period beyond the calendar", "01", nullptr, "XX", 0, ""},
      {"another calendar", "01", "ALT", "NL", -1, "15/01/21"},
      {"another calendar rolls by its own count", "02", "ALT", "SL", -1, "15/01/21"},
  };
  co.put_syskey("XXYEAR", "25");
  for (const auto& c : cases) {
    char date[9] = {};
    // Despite its name, ledger_period_of_date takes a period and fills in its start date, as the
    // other function does for a named calendar.
    const int found = c.calendar ? ledger_period_start_in_calendar(c.period, date, c.calendar, c.ledger)
                                 : ledger_period_of_date(c.period, date, c.ledger);
    EXPECT_EQ(found, c.found) << c.name;
    if (found) {
      EXPECT_STREQ(date, c.date) << c.name;
    }
  }
}

TEST(Periods, TheLaterOfTwoPeriodsByTheirDates) {
  currency_fixture::Company co("later");
  co.monthly_calendar("FIN", 2020, 2021);
  // Swapping the arguments shows that the order matters only when both periods start on the same
  // date.
  EXPECT_STREQ(later_period("2103", "2012"), "2103");
  EXPECT_STREQ(later_period("2012", "2103"), "2103");
  EXPECT_STREQ(later_period("2014", "2102"), "2102");  // period 14 of 20 is period 2 of 21: equal, the second
  EXPECT_STREQ(later_period("2102", "2014"), "2014");
  EXPECT_STREQ(later_period("3001", "2003"), "2003");  // a period not in the calendar has no date
  EXPECT_STREQ(later_period("2003", ""), "2003");
}

// Runs the check with a keystroke script that answers every pop-up with
// ENTER; the captured screens show what was popped up.
class PostingRange : public ::testing::Test {
 protected:
  void SetUp() override {
    co_ = std::make_unique<currency_fixture::Company>(
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    co_->monthly_calendar("FIN", 2020, 2021);
    // The temporary stream is closed at the end of this statement, so the keys are on disk before
    // screen_start opens the script. Each test below refuses two periods, so four ENTERs are
    // enough for one pop-up per refusal.
    std::ofstream(co_->dir() + "/script.keys") << "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n";
    std::string error;
    ASSERT_TRUE(screen_start({co_->dir() + "/script.keys", co_->dir() + "/capture.txt"}, error)) << error;
  }
  std::string capture() const {
    std::ifstream in(co_->dir() + "/capture.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::unique_ptr<currency_fixture::Company> co_;
};

TEST_F(PostingRange, StepsAcrossTheYearEnd) {
  // The setting "2 0 3" reaches two periods back and three ahead of the current 11 of 2020: 11 - 2
  // is 09, and 11 + 3 is 14, which is 02 of 2021. The first two cases are the ends of that range,
  // the last two lie just outside.
  struct Case {
    const char* period;
    const char* year;
    int allowed;
  } cases[] = {{"09", "20", -1}, {"02", "21", -1}, {"11", "20", -1}, {"08", "20", 0}, {"03", "21", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(posting_period_check(0, "2 0 3", "11", "20", c.period, c.year), c.allowed) << c.period << c.year;
  EXPECT_NE(capture().find("Periods from 2009 to 2102 may be posted"), std::string::npos) << capture();
}

TEST_F(PostingRange, CurrentOnlyAndLowerBoundStopsAtPeriodOne) {
  EXPECT_EQ(posting_period_check(0, "CURRENT 0 CURRENT", "11", "20", "11", "20"), -1);
  EXPECT_EQ(posting_period_check(0, "CURRENT 0 CURRENT", "11", "20", "10", "20"), 0);
  // An empty setting still lets the current period through.
  EXPECT_EQ(posting_period_check(0, "", "11", "20", "11", "20"), -1);
  // Five periods back from 03 would fall before the start of the year, so the lower bound stops at
  // 01 of 2020 and 12 of 2019 is refused.
  EXPECT_EQ(posting_period_check(0, "-5 0 0", "03", "20", "01", "20"), -1);
  EXPECT_EQ(posting_period_check(0, "-5 0 0", "03", "20", "12", "19"), 0);
}

}  // namespace
