// Rounding by rule to a smallest unit.
#include <gtest/gtest.h>

#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/tests/currency_fixture.h"
#include "tools/test_rows.h"

namespace {

TEST(RoundingRules, TransactionRoundingByMethod) {
  currency_fixture::Company co("methods");
  co.rule("R0", "0", "", 0.25);
  co.rule("R1", "1", "", 0.25);
  co.rule("R2", "2", "", 0.25);
  co.rule("R3", "3", "", 0.25);
  co.rule("RT", "0", "T", 0.25);
  co.rule("R5", "2", "", 0.05);
  struct Case {
    const char* rule;
    double value;
    double expected;
  } cases[] = {
      {"R2", 0.375, 0.5}, {"R2", -0.375, -0.5}, {"R3", 0.375, 0.25}, {"R3", -0.375, -0.25},
      {"R0", 1.1, 1.25},  {"R0", -1.1, -1.25},  {"R1", 1.1, 1.0},    {"R1", -1.1, -1.0},
      {"RT", 1.101, 1.11},
      // amounts on a unit or a half whose quotient lands a hair off it
      {"RT", 0.07, 0.07}, {"R5", 0.075, 0.1}, {"R5", -0.075, -0.1},
  };
  for (const Case& c : cases) {
    double value = c.value, base = 0;
    apply_rounding_rule(&value, &base, c.rule, 1, 2, 2, "TRANSACTION", "");
    EXPECT_DOUBLE_EQ(value, c.expected) << c.rule << " " << c.value;
    EXPECT_DOUBLE_EQ(base, c.expected) << c.rule << " " << c.value;
  }
}

TEST(RoundingRules, NoneBaseAndMissingRules) {
  currency_fixture::Company co("kinds");
  co.rule("R2", "2", "", 0.25);
  co.rule("ZER", "2", "", 0);
  double value = 1.234, base = 99;
  apply_rounding_rule(&value, &base, "R2", 2, 2, 2, "NONE", "EUR");
  EXPECT_DOUBLE_EQ(value, 1.23);
  EXPECT_DOUBLE_EQ(base, 99);
  value = 1.234;
  apply_rounding_rule(&value, &base, "XX", 2, 2, 2, "TRANSACTION", "EUR");
  EXPECT_DOUBLE_EQ(value, 1.23);
  EXPECT_DOUBLE_EQ(base, 99);
  value = 1.234;
  apply_rounding_rule(&value, &base, "ZER", 2, 2, 2, "BASE", "EUR");
  EXPECT_DOUBLE_EQ(value, 1.234);  // no unit: untouched
  // Base: 1.1 at rate 2 is 0.55 in base, rounded to 0.5, back to 1.00.
  value = 1.1;
  apply_rounding_rule(&value, &base, "R2", 2, 2, 2, "BASE", "EUR");
  EXPECT_DOUBLE_EQ(base, 0.5);
  EXPECT_DOUBLE_EQ(value, 1.0);
  cerrule_rec row{};
  EXPECT_EQ(round_rule_read("R2", &row, 0, 0), 1);
  EXPECT_DOUBLE_EQ(row.smallest_unit, 0.25);
  EXPECT_EQ(round_rule_read("", nullptr, 0, 1), 1);
  EXPECT_EQ(round_rule_read("", nullptr, 0, 0), 0);
  EXPECT_EQ(round_rule_read("XX", nullptr, 0, 0), 0);
}

// A rule that cannot be read is not a missing rule: the tax would be
// rounded plainly (1.23) rather than by the rule (1.25). The run ends.
TEST(RoundingRules, AnUnreadableRuleEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        currency_fixture::Company co("unreadable_rule");
        co.rule("R0", "0", "", 0.25);
        if (fixture::damage_rows(co.dir() + "/ce/cerrule.m") != 1) std::exit(3);
        double value = 1.234;
        double base = 0;
        apply_rounding_rule(&value, &base, "R0", 1, 2, 2, "TRANSACTION", "");
        std::exit(value == 1.25 ? 0 : 2);
      },
      testing::ExitedWithCode(1), "cannot be read");
}

}  // namespace
