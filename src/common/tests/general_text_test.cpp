// Message legends, rotating number texts, hyphens, splits and month texts.
#include <gtest/gtest.h>

#include <string>

#include "src/common/general_text.h"

namespace {

// Pins the edge cases of the text helpers: blank legends are dropped, overlong results are cut to
// their buffers, and empty or unsplittable input still gives defined texts. Some helpers return
// pointers into slots that later calls reuse, so the number of calls between getting a text and
// reading it matters.
TEST(GeneralText, JoinedLegends) {
  EXPECT_STREQ(join_msgs("1", "", "9", nullptr), "F1, F9");
  EXPECT_STREQ(join_msgs("  ", nullptr), "");
  const std::string long_key(150, 'x');  // an unknown key comes back as its name
  EXPECT_EQ(std::string(join_msgs(long_key.c_str(), nullptr)).size(), 99u);
}

TEST(GeneralText, RotatingSlotsAndBounds) {
  const char* first = fmt_int(1, 3);
  EXPECT_STREQ(first, "  1");
  for (int i = 2; i <= 20; ++i) fmt_int(i, 3);
  EXPECT_STREQ(first, "  1");  // still valid after 19 more calls
  // There are twenty slots, so the 21st call writes over the first one and the old pointer now
  // reads " 21".
  fmt_int(21, 3);
  EXPECT_STREQ(first, " 21");
  EXPECT_STREQ(fmt_double(3.14159, 10, 2), "      3.14");
  EXPECT_EQ(std::string(fmt_double(1e30, 40, 2)).size(), 20u);  // cut, never past the slot
  EXPECT_STREQ(char_text('Q'), "Q");
  const std::string hyphens(300, '-');
  EXPECT_STREQ(strip_hyphens(("A-B-" + hyphens + "C").c_str()), "ABC");
  EXPECT_EQ(std::string(strip_hyphens(std::string(300, 'z').c_str())).size(), 99u);
}

TEST(GeneralText, SplitsMonthsAndRanges) {
  char first[16], second[16];
  // The first part ends at the first hyphen and the second starts after the last, so "b" is in
  // neither.
  split_at_char("a-b-c", first, second, '-');
  EXPECT_STREQ(first, "a");
  EXPECT_STREQ(second, "c");
  split_at_char("abc", first, second, '-');
  EXPECT_STREQ(first, "abc");
  EXPECT_STREQ(second, "");
  char month[32];
  date_month_text(month, "05/11/20");
  EXPECT_STREQ(month, "05 Nov 20");
  EXPECT_EQ(range_in_order("A", "B"), -1);
  EXPECT_EQ(range_in_order("B", "A"), 0);
  EXPECT_EQ(range_in_order("", "A"), -1);
  double out = 0;
  // 10 / 3 is 3.333..., rounded to two decimals.
  apply_factor_round(&out, 10, "/", 3, 2);
  EXPECT_DOUBLE_EQ(out, 3.33);
  apply_factor_round(&out, 10, "*", 3, 2);
  EXPECT_DOUBLE_EQ(out, 30);
}

}  // namespace
