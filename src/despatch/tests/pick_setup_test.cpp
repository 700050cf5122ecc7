// The picking-list program's settings from the system keys and the test
// start of the row sequence.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/dbi.h"
#include "src/despatch/picking/pick_run.h"
#include "src/despatch/picking/pick_settings.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

pick_run settings_of(const char* test, const stock_fixture::Keys& keys, bool weights_on) {
  stock_fixture::StockCompany company(test);
  company.build(keys);
  pick_run run;
  run.qty_decimals = 2;
  const int sysdir = dbi_open(company.sysdir().c_str(), 0, 0, 0);
  EXPECT_GE(sysdir, 0);
  pick_read_settings(run, sysdir, weights_on);
  dbi_close(sysdir, 0);
  return run;
}

TEST(PickSetup, UnitsFormatsAndBatchDetailsFromTheSystemKeys) {
  const pick_run run = settings_of("pick_setup_keys",
                                   {{"ST_INSTAL", "YES"}, {"STVOLUMEDP", "3"}, {"OPMULTUNIT", "SELL"},
                                    {"OPPLBATINF", "X"}},
                                   true);
  EXPECT_STREQ(run.qty_format, "%-20.2f");
  EXPECT_STREQ(run.weight_format, "%-20.5f");
  EXPECT_STREQ(run.volume_format, "%-20.3f");
  EXPECT_EQ(run.multi_unit, -1);
  EXPECT_EQ(run.batch_info_mode, 'A');
}

TEST(PickSetup, MultipleUnitsNeedStockInstalledInCapitals) {
  const struct {
    const char* installed;
    const char* value;
    int expected;
  } cases[] = {{"YES", "SELL", -1}, {"NO", "SELL", 0}, {"yes", "SELL", 0}, {"YES", "MULTIPLE", 1},
               {"YES", "YES", 1},   {"YES", "OTHER", 0}};
  for (const auto& c : cases) {
    const pick_run run = settings_of("pick_setup_units", {{"ST_INSTAL", c.installed}, {"OPMULTUNIT", c.value}}, false);
    EXPECT_EQ(run.multi_unit, c.expected) << c.installed << " " << c.value;
    EXPECT_STREQ(run.weight_format, "");
  }
}

TEST(PickSetup, BatchDetailLetters) {
  const struct {
    const char* value;
    char expected;
  } cases[] = {{"S", 'S'}, {"N", 'N'}, {"T", 'T'}, {"A", 'A'}, {"R", 'A'}, {"", 'A'}};
  for (const auto& c : cases)
    EXPECT_EQ(settings_of("pick_setup_batch", {{"OPPLBATINF", c.value}}, false).batch_info_mode, c.expected)
        << c.value;
}

TEST(PickSetup, TestStartOfTheRowSequence) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {{"B123", 11123}, {"A123", 10123}, {"A25", 10025}, {"123", 123},
               {"E", 14000},    {"", 0},         {"-5", 0},      {"12x4", 12}};
  for (const auto& c : cases) EXPECT_EQ(pick_test_start(c.value), c.expected) << c.value;
}

}  // namespace
