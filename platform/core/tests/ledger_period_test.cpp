// A ledger's current period as a month of its year, without a calendar.
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/ledger_period.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"

namespace {

// Checks how getper turns a ledger's period and year settings, held as sysdir rows, into a
// two-digit period, start and end dates as text, and the matching day numbers. The fixture creates
// the sysdir table and keeps it open as h_. A test first writes its settings with put, then passes
// the same handle to getper. Settings that are missing or out of range end the process, so those
// calls run as death tests.
class LedgerPeriodTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dictionary::create_table("sysdir"), 0);
    h_ = dbi_open(sysdir_path(), 1, 0, 0);
  }
  // The record starts zeroed and strncpy stops one byte short of each field, so both texts stay
  // terminated even when cut.
  void put(const char* name, const char* value) {
    sysdir_rec r = {};
    std::strncpy(r.key_name, name, sizeof r.key_name - 1);
    std::strncpy(r.value, value, sizeof r.value - 1);
    ASSERT_EQ(dbi_write(h_, &r, sizeof r, 1), 0);
  }
  int h_ = -1;
};

TEST_F(LedgerPeriodTest, PeriodIsAMonthOfTheLedgerYear) {
  put("SLPERIOD", "02");
  put("SLYEAR", "24");
  put("NLPERIOD", "14");
  put("NLYEAR", "20");
  put("PLPERIOD", "12");
  put("PLYEAR", "99");
  const struct {
    const char* ledger;
    const char* period;
    const char* start;
    const char* end;
  } cases[] = {
      {"SL", "02", "01/02/24", "29/02/24"},  // leap year
      {"NL", "14", "01/02/21", "28/02/21"},  // past the twelfth month: the next year
      {"PL", "12", "01/12/99", "31/12/99"},
  };
  for (const auto& c : cases) {
    char period[3] = {}, start[9] = {}, end[9] = {};
    long start_day = 0, end_day = 0;
    EXPECT_EQ(getper(h_, c.ledger, period, start, end, &start_day, &end_day), 0);
    EXPECT_STREQ(period, c.period) << c.ledger;
    EXPECT_STREQ(start, c.start) << c.ledger;
    EXPECT_STREQ(end, c.end) << c.ledger;
    // The day numbers are compared with datchk of the expected text, so the test relies on no
    // literal day count.
    EXPECT_EQ(start_day, datchk(c.start));
    EXPECT_EQ(end_day, datchk(c.end));
  }
}

// There is no OPYEAR row, so OP takes its year from SLYEAR: period 03 with year 21 starts on
// 01/03/21.
TEST_F(LedgerPeriodTest, YearFallsBackByLedgerAndMissingSettingsEndTheRun) {
  put("OPPERIOD", "03");
  put("SLYEAR", "21");
  char period[3] = {}, start[9] = {}, end[9] = {};
  long start_day = 0, end_day = 0;
  EXPECT_EQ(getper(h_, "OP", period, start, end, &start_day, &end_day), 0);
  EXPECT_STREQ(start, "01/03/21");
  EXPECT_EXIT(getper(h_, "XX", period, start, end, &start_day, &end_day), testing::ExitedWithCode(1), "");
  // The year is supplied so that period 00 is the only reason left for the exit.
  put("NLYEAR", "21");
  put("NLPERIOD", "00");
  EXPECT_EXIT(getper(h_, "NL", period, start, end, &start_day, &end_day), testing::ExitedWithCode(1), "");
}

}  // namespace
