// The fixed-asset integration settings and the first depreciation period of
// a depreciation code.
#include <gtest/gtest.h>

#include <string>

#include "src/assets/fixed_assets/fa_depreciation_codes.h"
#include "src/assets/fixed_assets/fa_settings.h"
#include "tools/run_company.h"

namespace {

constexpr const char* settings = R"(
system FAFILESDD "fa/"
system FAPERIOD "11/15"
system FAPERIODS "12"
system FAVALDEC "2"
system FAHISTORY "YES"
system FANUMBERS "NO"
system FAIGLENT "YES"
system FANLCAT "ABCDEF"
system FAANAL1 "Nineteen characters"
table fadep.m
row
  0 "D2"
  36 "SLL"
  48 2
row
  0 "D30"
  48 30
)";

TEST(FaSettings, LoadedFromTheSystemKeys) {
  fixture::RunCompany company(settings, "fa_settings_load");
  fa_context context;
  ASSERT_EQ(load_fa_settings(&context), 1);
  EXPECT_EQ(context.current_period, 11);
  EXPECT_EQ(context.current_year, 15);
  EXPECT_STREQ(context.period_text, "11/15");
  EXPECT_STREQ(context.period_key, "15/11");
  EXPECT_EQ(context.periods_per_year, 12);
  EXPECT_EQ(context.value_decimals, 2);
  EXPECT_STREQ(context.money_field_type, "N20.2");
  EXPECT_EQ(context.history, -1);
  EXPECT_EQ(context.auto_numbers, 0);
  EXPECT_EQ(context.gl_entries, 1);
  EXPECT_STREQ(context.nl_category, "ABCD");
  EXPECT_STREQ(context.fa_dir, "fa/");
  // A heading keeps 12 characters and one blank; a missing one is blank.
  EXPECT_EQ(std::string(context.analysis_headings[0]), "Nineteen cha ");
  EXPECT_EQ(std::string(context.analysis_headings[1]), std::string(13, ' '));
}

TEST(FaSettings, FirstDepreciationPeriod) {
  fixture::RunCompany company(settings, "fa_first_period");
  fa_context context;
  load_fa_settings(&context);
  const struct {
    const char* code;
    const char* period;
  } cases[] = {
      {"D2", "01/16"},   // two periods after period 11 of 12
      {"D30", "05/18"},  // carried over two years
      {"XX", "kept"},    // no such code: left as it was
  };
  for (const auto& c : cases) {
    char period[16] = "kept";
    fa_first_dep_period(c.code, period, context);
    EXPECT_STREQ(period, c.period) << c.code;
  }
}

}  // namespace
