// The period end dates of the stock periods.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "src/orderlines/stock/period_dates.h"
#include "tools/test_company.h"

namespace {

struct InCompany {
  explicit InCompany(const std::string& text) : company(text, "period-dates"), old(std::filesystem::current_path()) {
    std::filesystem::current_path(company.path());
  }
  ~InCompany() {
    dbi_close(-1, 0);
    std::filesystem::current_path(old);
  }
  fixture::TestCompany company;
  std::filesystem::path old;
};

// The table serves the old period handling ("INTPHASE" 4, read once per
// run: each case below checks it in a fresh child).
void old_period_handling(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("INTPHASE", "4", 1);
        body();
        std::exit(testing::Test::HasFailure() ? 1 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(PeriodDates, EndDatesThenTheEndMarker) {
  old_period_handling([] {
    InCompany here(R"(
    system LASTPERIOD "2"
    system PERDATE01 "31/01/25"
    system PERDATE02 "28/02/25"
  )");
    std::int32_t table[5] = {-7, -7, -7, -7, -7};
    load_period_dates(table, 5);
    EXPECT_EQ(table[0], datchk("31/01/25"));
    EXPECT_EQ(table[1], datchk("28/02/25"));
    EXPECT_EQ(table[2], period_dates_end);
    EXPECT_EQ(table[3], -7);
  });
}

TEST(PeriodDates, NoPeriodsOrTooManyForTheTable) {
  old_period_handling([] {
    {
      InCompany here("system OPFILESDD \"op\"\n");
      std::int32_t table[2] = {-7, -7};
      load_period_dates(table, 2);
      EXPECT_EQ(table[0], period_dates_end);
    }
    InCompany here(R"(
    system LASTPERIOD "13"
    system PERDATE01 "31/01/25"
  )");
    std::int32_t table[2] = {-7, -7};
    load_period_dates(table, 2);
    EXPECT_EQ(table[0], datchk("31/01/25"));
    EXPECT_EQ(table[1], period_dates_end);
  });
}

// With the financial calendar the table is not used, and not loaded.
TEST(PeriodDates, TheCalendarLeavesTheTableAlone) {
  InCompany here(R"(
    system LASTPERIOD "1"
    system PERDATE01 "31/01/25"
  )");
  std::int32_t table[2] = {-7, -7};
  load_period_dates(table, 2);
  EXPECT_EQ(table[0], -7);
  EXPECT_EQ(table[1], -7);
}
