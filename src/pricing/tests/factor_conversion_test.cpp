// Conversion by factor and operator, two-step conversions and whole multiples.
#include <gtest/gtest.h>

#include <cstring>

#include "src/pricing/units/factor_conversion.h"

namespace {

// Conversions by factor and operator are checked one step at a time, then chained in two steps,
// followed by the swapping of an operator and the test for whole multiples. The first table drives
// the forward and reverse functions together with their _b and _c forms, which must give the same
// results. The calls get what they need as arguments, so no company or table is set up.
struct OneStep {
  double value;
  int decimals;
  double factor;
  const char* op;
  double forward;
  double reverse;
};

TEST(FactorConversion, OneStepByOperator) {
  const OneStep cases[] = {
      {10, 2, 0, "*", 0, 0},        // a zero factor converts to 0
      {10, 2, 4, "?", 0, 0},        // an unknown operator converts to 0
      {10, 2, 4, " ", 0, 0},
      {4, 2, 99, "R", 0.25, 0.25},  // "R" ignores the factor
      {0, 2, 5, "R", 0, 0},
      {10, 2, 4, "*", 40, 2.5},
      {10, 2, 4, "/", 2.5, 40},
      {10, 2, 3, "/", 3.33, 30},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(factor_convert(c.value, c.decimals, c.factor, c.op), c.forward) << c.op;
    // The reverse starts from the same value, not from the forward result: 10 with factor 3 and
    // "/" gives 10 / 3 = 3.33 forward and 10 * 3 = 30 in reverse.
    EXPECT_DOUBLE_EQ(factor_unconvert(c.value, c.decimals, c.factor, c.op), c.reverse) << c.op;
    EXPECT_DOUBLE_EQ(factor_convert_b(c.value, c.decimals, c.factor, c.op), c.forward);
    EXPECT_DOUBLE_EQ(factor_convert_c(c.value, c.decimals, c.factor, c.op), c.forward);
    EXPECT_DOUBLE_EQ(factor_unconvert_b(c.value, c.decimals, c.factor, c.op), c.reverse);
    EXPECT_DOUBLE_EQ(factor_unconvert_c(c.value, c.decimals, c.factor, c.op), c.reverse);
  }
}

TEST(FactorConversion, TwoStepsCancelOnlyWithEqualFactors) {
  // Steps that cancel return the value untouched, third decimal included. Worked out one by one,
  // 10.004 * 3 would round to 30.01 and 30.01 / 3 to 10.00.
  EXPECT_DOUBLE_EQ(factor_convert_twice(10.004, 2, 3, "*", 3, "/"), 10.004);
  EXPECT_DOUBLE_EQ(factor_convert_twice(10.004, 2, 3, "*", 4, "/"), 7.5);  // 30.01 / 4 rounded
  EXPECT_DOUBLE_EQ(factor_unconvert_twice(10.004, 2, 3, "/", 3, "*"), 10.004);
  EXPECT_DOUBLE_EQ(factor_unconvert_convert(7, 2, 12, "*", 12, "*"), 7);
  EXPECT_DOUBLE_EQ(factor_unconvert_convert(7.001, 2, 12, "/", 12, "/"), 7.001);
  // Undoing "*" 12 gives 24 / 12 = 2, and applying "*" 6 gives 12.
  EXPECT_DOUBLE_EQ(factor_unconvert_convert(24, 2, 12, "*", 6, "*"), 12);
}

TEST(FactorConversion, InvertOperator) {
  char star[] = "*", slash[] = "/", reciprocal[] = "R";
  EXPECT_STREQ(invert_operator(star), "/");
  EXPECT_STREQ(invert_operator(slash), "*");
  EXPECT_STREQ(invert_operator(reciprocal), "R");
}

// A size of 0 accepts any quantity here, and a tiny excess such as 12.0000000001 over 4 still
// counts as whole. The large cases have the quotients 8589934592, which is whole, and
// 8589934592.5, which is not; a quotient cut to 32 bits could not tell them apart.
TEST(FactorConversion, WholeMultiples) {
  struct Case {
    double quantity, size;
    bool multiple;
  } cases[] = {
      {12, 4, true},  {12.0000000001, 4, true}, {13, 4, false}, {5, 0, true},
      {-12, 4, true}, {-13, 4, false},          // negative quotients are judged too
      {8589934592.0 * 3, 3, true},               // quotients beyond 32 bits
      {8589934592.5 * 2, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_multiple(c.quantity, c.size), c.multiple) << c.quantity << " / " << c.size;
}

}  // namespace
