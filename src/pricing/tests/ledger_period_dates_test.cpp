// A ledger's current period and its dates: from the period calendar, or
// without one when "INTPHASE" is 4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/pricing/periods/periods.h"
#include "src/pricing/tests/currency_fixture.h"

namespace {

// A ledger's current period is turned into its first and last day, as text and as day numbers,
// from the settings put into a test company. The helper opens that company's sysdir.m, lets
// ledger_period_dates fill a Dates and closes the handle again. Cases that end the process or
// depend on the environment run in a child process.
struct Dates {
  char period[3] = {}, start[9] = {}, end[9] = {};
  long start_day = 0, end_day = 0;
};

Dates ledger_dates(const currency_fixture::Company& co, const char* ledger) {
  Dates d;
  const int handle = dbi_open((co.dir() + "/sysdir.m").c_str(), 0, 0, 0);
  ledger_period_dates(handle, ledger, d.period, d.start, d.end, &d.start_day, &d.end_day);
  dbi_close(handle, 0);
  return d;
}

TEST(LedgerPeriodDates, FromTheCalendarWithTheYearFallingBackByLedger) {
  currency_fixture::Company co("ledgerdates");
  co.monthly_calendar("FIN", 2020, 2020);
  co.put_syskey("SLPERIOD", "03");
  co.put_syskey("SLYEAR", "20");
  co.put_syskey("OPPERIOD", "12");
  const struct {
    const char* ledger;
    const char* period;
    const char* start;
    const char* end;
  } cases[] = {
      {"SL", "03", "01/03/20", "31/03/20"},
      {"OP", "12", "01/12/20", "31/12/20"},  // no OPYEAR: the sales ledger's year
  };
  for (const auto& c : cases) {
    const Dates d = ledger_dates(co, c.ledger);
    EXPECT_STREQ(d.period, c.period) << c.ledger;
    EXPECT_STREQ(d.start, c.start) << c.ledger;
    EXPECT_STREQ(d.end, c.end) << c.ledger;
    // Both day numbers belong to the period: March and December have 31 days, so last minus first
    // is 30.
    EXPECT_EQ(d.end_day - d.start_day, 30) << c.ledger;
  }
  co.put_syskey("NLPERIOD", "01");
  // NL has a period but no year, and the sales ledger's year that served OP does not stand in
  // here: the run ends with status 1 and a message about the year.
  EXPECT_EXIT(ledger_dates(co, "NL"), testing::ExitedWithCode(1), "year");
}

TEST(LedgerPeriodDates, IntphaseFourNeedsNoCalendar) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh run reads the switch
  currency_fixture::Company co("ledgerintphase");
  co.put_syskey("PLPERIOD", "02");
  co.put_syskey("PLYEAR", "24");
  // INTPHASE is set only in the child, which reports through its exit status: 0 when both dates
  // match. 2024 is a leap year, so period 02 has to end on the 29th.
  EXPECT_EXIT(
      {
        setenv("INTPHASE", "4", 1);
        const Dates d = ledger_dates(co, "PL");
        std::exit(std::string(d.start) == "01/02/24" && std::string(d.end) == "29/02/24" ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
