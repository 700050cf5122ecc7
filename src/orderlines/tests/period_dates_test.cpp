// The period end dates of the stock periods.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace

TEST(PeriodDates, EndDatesThenTheEndMarker) {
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
}

TEST(PeriodDates, NoPeriodsOrTooManyForTheTable) {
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
}
