// Quantities and factors in five units, with the log of what is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "src/common/units/alt_units.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace {

std::string system_log() {
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  return text.str();
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(AltUnits, QuantitiesFactorsAndMissingConversionsLoggedOnce) {
  pricing_fixture::Company company("alt_units");
  company.build({{"STCHECKDEC", "N"}}, {"DA0514"});
  std::snprintf(Get_wdpath(), 4096, "%s", Get_mdpath());
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_unit("KG", 2);
  company.add_conversion("EACH", "BOX", '/', 12);
  company.add_conversion("KG", "EACH", '*', 4);  // found the other way round

  distribution_units units{};
  const char* codes[5] = {"EACH", "BOX", "KG", "", ""};
  for (int i = 0; i < 5; ++i) std::snprintf(units.units[i], 7, "%-6.6s", codes[i]);
  for (int line = 0; line < 2; ++line)  // the second line logs nothing again
    qty_in_alt_units("EACH", 24, 0, "P1", &units, "SO1", 0);
  EXPECT_DOUBLE_EQ(units.quantities[0], 24);
  EXPECT_DOUBLE_EQ(units.quantities[1], 2);
  EXPECT_DOUBLE_EQ(units.quantities[2], 0);  // EACH to KG has no row of its own
  EXPECT_DOUBLE_EQ(units.quantities[4], 0);
  std::string log = system_log();
  EXPECT_EQ(count_of(log, "Missing unit conversion"), 1) << log;
  EXPECT_NE(log.find("SO1"), std::string::npos) << log;

  std::snprintf(units.units[3], 7, "%-6.6s", "PALLET");
  char factors[5][21];
  EXPECT_EQ(unit_factors("EACH", nullptr, "P1", units.units, factors, "SO1", nullptr, 2), 0);
  EXPECT_STREQ(factors[0], "1.00                ");
  EXPECT_STREQ(factors[1], "0.00                ");  // 1 / 12 to the box's 0 decimals
  EXPECT_STREQ(factors[2], "0.25                ");  // KG "*" 4 read the other way
  EXPECT_STREQ(factors[3], "0.00                ");  // PALLET is not on file
  EXPECT_STREQ(factors[4], "");

  check_distribution_units(&units, nullptr);
  EXPECT_STREQ(units.units[3], "      ");
  EXPECT_EQ(int{units.decimals[2]}, 2);
  EXPECT_STREQ(units.decimals_text[2], "2");
  EXPECT_EQ(count_of(system_log(), "Missing distribution unit"), 1);
}

// The factors of a box in boxes and each, its one conversion row damaged.
void factors_over_an_unreadable_conversion() {
  pricing_fixture::Company company("alt_units_unreadable");
  company.build({{"STCHECKDEC", "N"}}, {"DA0514"});
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_conversion("BOX", "EACH", '*', 12);
  if (fixture::damage_rows(company.path_of("stunitc")) != 1) std::exit(3);
  const char units[5][7] = {"BOX   ", "EACH  ", "", "", ""};
  char factors[5][21];
  unit_factors("BOX", nullptr, "P1", units, factors, "SO1", nullptr, 2);
}

// A conversion that cannot be read is not a missing one: the factor would
// show as 0 and be logged as missing. The run ends instead.
TEST(AltUnits, AnUnreadableConversionEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        factors_over_an_unreadable_conversion();
        std::exit(2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace
