// Rounded products and their change, and program names that are never null.
#include <gtest/gtest.h>

#include "src/datafile/program_names.h"
#include "src/datafile/rounding.h"

// Checks that a rounded product overwrites the old value and that the difference is returned, and
// that unknown programs have an empty description.
TEST(Rounding, ProductReplacesTheValueAndGivesTheChange) {
  struct Case { double a, b, old_value; int decimals; double value, delta; };
  const Case cases[] = {
      {2.675, 1, 0, 2, 2.68, 2.68},   {3, 1.115, 1, 2, 3.35, 2.35},  {-2.675, 1, 0, 2, -2.68, -2.68},
      {10, 0.333, 3.33, 2, 3.33, 0},  {7, 1.5, 12, 0, 11, -1},
  };
  for (const Case& c : cases) {
    double value = c.old_value;
    // For 7 x 1.5 with no decimals, 10.5 becomes 11; the old value was 12, so the change is -1.
    EXPECT_NEAR(round_product_delta(c.a, c.b, &value, c.decimals), c.delta, 1e-9) << c.a << " x " << c.b;
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

TEST(ProgramNames, NeverNull) {
  ASSERT_NE(program_name2(), nullptr);
  EXPECT_STREQ(program_description("no_such_program_here"), "");
}
