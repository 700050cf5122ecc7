// Time formats, the effective time and the shared date and time texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/run/run_overrides.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/tests/storage_fixture.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"

namespace {

// Checks how seconds of the day become text and how the program's clock is read or fixed. The
// NumtimFormats cases use plain numbers, while FixedClock first stores the row that marks a test
// company, so that CYCLOR_NOW is obeyed. The format and the date and time texts are shared by the
// whole process, so a test that changes the format or the variable has to put it back.
constexpr long kTenThirtyFifteen = 10 * 3600 + 30 * 60 + 15;

TEST(Times, NumtimFormats) {
  struct Case {
    long seconds;
    const char* format;
    const char* expected;
  };
  // A leading colon separates the parts and a final y in either case adds the seconds. Blanks
  // after the format pad the result to the same width, 8 for ":99     ". Whole days are dropped:
  // 86460 leaves 60 seconds, "00:01". A negative time gives blanks as wide as the time would be.
  const Case cases[] = {
      {kTenThirtyFifteen, ":99", "10:30"},
      {kTenThirtyFifteen, ":9n", "10:30"},
      {kTenThirtyFifteen, ":9y", "10:30:15"},
      {kTenThirtyFifteen, ":0Y     ", "10:30:15"},
      {kTenThirtyFifteen, "9y", "103015"},
      {kTenThirtyFifteen, "9n", "1030"},
      {kTenThirtyFifteen, ":99     ", "10:30   "},
      {0, ":9y", "00:00:00"},
      {86399, ":9y", "23:59:59"},
      {86400 + 60, ":99", "00:01"},
      {-1, ":99", "     "},
      {-1, ":9y", "        "},
  };
  for (const Case& c : cases) {
    char text[16];
    EXPECT_STREQ(numtim(text, c.seconds, c.format), c.expected) << c.format << " " << c.seconds;
  }
}

TEST(Times, NumtimWithoutFormatUsesTheFrameworkFormat) {
  char saved[10];
  std::strcpy(saved, Get_timfmt());
  std::strcpy(Get_timfmt(), ":9y");
  char text[16];
  EXPECT_STREQ(numtim(text, kTenThirtyFifteen, nullptr), "10:30:15");
  EXPECT_STREQ(numtim(text, kTenThirtyFifteen, ""), "10:30:15");
  // Reached even when a check above fails, as EXPECT does not leave the test.
  std::strcpy(Get_timfmt(), saved);
}

// CYCLOR_NOW fixes the clock in a test company (run_overrides.h).
class FixedClock : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    ASSERT_EQ(dictionary::create_table("sysdir", sysdir_path()), 0);
    const int handle = dbi_open(sysdir_path(), 2, 0, 0);
    sysdir_rec row{};
    std::strcpy(row.key_name, kTestCompanyKey);
    std::strcpy(row.value, "YES");
    ASSERT_EQ(dbi_write(handle, &row, sizeof row, 0), 0);
    dbi_close(handle, 0);
  }
  void TearDown() override {
    // The environment outlives the test; a fixed time left set could reach later tests.
    unsetenv("CYCLOR_NOW");
    StorageTest::TearDown();
  }
};

TEST_F(FixedClock, GettimeFillsTheSharedTexts) {
  setenv("CYCLOR_NOW", "2025-03-31 14:05:09", 1);
  // The first text takes the date with a four-digit year, the third the one with two digits.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  EXPECT_STREQ(Getsysdate(), "31/03/25");
  EXPECT_STREQ(Getsystime(), "14:05:09");
  EXPECT_STREQ(Getsyspdate(), "31/03/2025");
  std::time_t t = 0;
  std::time_t now = eff_time(&t);
  EXPECT_EQ(t, now);
  EXPECT_EQ(systimn(now), 14 * 3600 + 5 * 60 + 9);
  EXPECT_EQ(datchk(Getsysdate()), datchk("31/03/2025"));
  gettime(nullptr, nullptr, nullptr);  // nothing to fill is no fault
}

TEST_F(FixedClock, UnreadableSettingFallsBackToTheClock) {
  // In turn: wrong order of the parts, a day that does not exist, hour 24, and a character after a
  // valid time.
  for (const char* bad : {"31/03/2025 14:05:09", "2025-02-30 10:00:00", "2025-03-31 24:00:00",
                          "2025-03-31 10:00:00x"}) {
    setenv("CYCLOR_NOW", bad, 1);
    // Clock readings before and after enclose the result, so no exact second has to be hit.
    std::time_t before = std::time(nullptr);
    std::time_t now = eff_time(nullptr);
    EXPECT_GE(now, before) << bad;
    EXPECT_LE(now, std::time(nullptr)) << bad;
  }
}

TEST(Times, SystimnIsTheLocalTimeOfDay) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(systimn(now), tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec);
}

}  // namespace
