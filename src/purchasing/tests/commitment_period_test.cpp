// The period of purchase commitments: the purchasing period, or the project
// period when that starts later.
#include <gtest/gtest.h>

#include "src/datafile/settings/syskeys.h"
#include "src/pricing/tests/currency_fixture.h"
#include "src/purchasing/commitments/commitment_period.h"

namespace {

TEST(CommitmentPeriod, PurchasingPeriodOrALaterProjectPeriod) {
  currency_fixture::Company company("po_commitment_period");
  company.monthly_calendar("FIN", 2020, 2020);
  po_settings settings{};
  settings.po_year = 20;
  settings.po_period = 3;
  char period[5];
  commitment_period(&settings, period);
  EXPECT_STREQ(period, "2003");
  ASSERT_NE(SysKeyPut("PRPERIOD", "2005"), 0);
  commitment_period(&settings, period);
  EXPECT_STREQ(period, "2003");  // projects not installed
  ASSERT_NE(SysKeyPut("PR_INSTAL", "YES"), 0);
  commitment_period(&settings, period);
  EXPECT_STREQ(period, "2005");
  ASSERT_NE(SysKeySet("PRPERIOD", "2002"), 0);
  commitment_period(&settings, period);
  EXPECT_STREQ(period, "2003");
}

}  // namespace
