// Seconds of the day of time texts with and without separators.
#include <gtest/gtest.h>

#include "src/contracts/periods/time_text.h"

TEST(TimeText, BothFormsGiveTheSameSeconds) {
  EXPECT_EQ(TimeTextSeconds("13:45:07"), 13 * 3600 + 45 * 60 + 7);
  EXPECT_EQ(TimeTextSeconds("134507"), 13 * 3600 + 45 * 60 + 7);
  EXPECT_EQ(TimeTextSeconds("00.00.01"), 1);
  EXPECT_EQ(TimeTextSeconds("23:59"), 23 * 3600 + 59 * 60);  // missing seconds count as 0
  EXPECT_EQ(TimeTextSeconds(""), 0);
}
