// Seconds of the day of time texts with and without separators.
#include <gtest/gtest.h>

#include "src/contracts/time_text.h"

TEST(TimeText, BothFormsGiveTheSameSeconds) {
  EXPECT_EQ(time_text_seconds("13:45:07"), 13 * 3600 + 45 * 60 + 7);
  EXPECT_EQ(time_text_seconds("134507"), 13 * 3600 + 45 * 60 + 7);
  EXPECT_EQ(time_text_seconds("00.00.01"), 1);
  EXPECT_EQ(time_text_seconds("23:59"), 23 * 3600 + 59 * 60);  // missing seconds count as 0
  EXPECT_EQ(time_text_seconds(""), 0);
}
