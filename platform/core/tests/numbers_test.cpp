// Rounding, amount comparison, number input and number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"

namespace {

// Pins the helpers that round, compare, read and write numbers, mostly through tables of inputs
// and exact results. Rounding follows the decimal value a user would see, with halves away from
// zero, rather than the binary double beneath it. Reading and writing are tied together: grouped
// text from locnfmt must be accepted by numchk and give the same amount.
TEST(Numbers, VemoroundRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {2.675, 2, 2.68},
      {-2.675, 2, -2.68},
      {1.005, 2, 1.01},
      {-1.005, 2, -1.01},
      {0.5, 0, 1.0},
      {-0.5, 0, -1.0},
      {1.5, 0, 2.0},
      {2.5, 0, 3.0},
      {0.125, 2, 0.13},
      {0.124999, 2, 0.12},
      {0.005, 2, 0.01},
      {99.995, 2, 100.0},
      {1234567.895, 2, 1234567.9},
      {123456789012.345, 2, 123456789012.35},
      {-123456789012.345, 2, -123456789012.35},
      {1.23456789, 4, 1.2346},
      {2.675, 9, 2.675},
      {0.1 + 0.2, 2, 0.3},
      {0.1 + 0.2, 9, 0.3},
      {1e300, 2, 1e300},
      {7.0, 2, 7.0},
      {1.0000000005, 9, 1.000000001},
  };
  for (const Case& c : cases) {
    // Exact equality is meant: the result must be the very double its decimal literal gives. The
    // double for 1.005 lies slightly below 1.005, so plain binary rounding would give 1.00 where
    // 1.01 is expected.
    EXPECT_EQ(vemoround(c.value, c.decimals, 0), c.expected) << c.value << " to " << c.decimals;
  }
}

TEST(Numbers, VemoroundTinyAndNegativeZeroGiveZero) {
  for (double v : {0.0049, -0.0049, 1e-20, -1e-20, -0.0}) {
    double r = vemoround(v, 2, 0);
    EXPECT_EQ(r, 0.0) << v;
    // Minus zero compares equal to zero, so only the sign bit shows whether a stray minus is left.
    EXPECT_FALSE(std::signbit(r)) << v;
  }
  EXPECT_TRUE(std::isnan(vemoround(NAN, 2, 0)));
  EXPECT_EQ(vemoround(INFINITY, 2, 0), INFINITY);
}

TEST(Numbers, VemoroundMatchesDecimalRoundingOnEveryThousandth) {
  // Integer arithmetic supplies the reference, free of binary error. For c = -1005 the value is
  // -1.005, the magnitude is (1005 + 5) / 10 = 101, and -1.01 is expected.
  for (long c = -200000; c <= 200000; ++c) {
    double value = static_cast<double>(c) / 1000.0;
    long magnitude = (std::labs(c) + 5) / 10;  // half away from zero, in hundredths
    double expected = static_cast<double>(c < 0 ? -magnitude : magnitude) / 100.0;
    if (expected == 0) expected = 0.0;
    ASSERT_EQ(vemoround(value, 2, 0), expected) << value;
    ASSERT_EQ(vemoround(expected, 2, 0), expected) << value;  // idempotent
  }
}

// Values compare as they stand after rounding: 1.004 and 1.0049 both become 1.00 and tie, while
// 1.005 becomes 1.01 and is greater.
TEST(Numbers, DCompareAtAPrecision) {
  EXPECT_EQ(d_compare(1.004, 1.0049, 2), 0);
  EXPECT_EQ(d_compare(1.004, 1.005, 2), -1);
  EXPECT_EQ(d_compare(1.005, 1.004, 2), 1);
  EXPECT_EQ(d_compare(2.675, 2.68, 2), 0);
  EXPECT_EQ(d_compare(-2.675, -2.68, 2), 0);
  EXPECT_EQ(d_compare(1.4, 1.6, 0), -1);
}

TEST(Numbers, AmountsDifferBeyondTheTolerance) {
  EXPECT_FALSE(amounts_differ(1.0, 1.0));
  EXPECT_FALSE(amounts_differ(1.0, 1.0 + 5e-9));
  EXPECT_FALSE(amounts_differ(0.1 + 0.2, 0.3));
  EXPECT_TRUE(amounts_differ(1.0, 1.00000002));
  EXPECT_TRUE(amounts_differ(1.00000002, 1.0));
  // The tolerance does not grow with the amounts: a cent still counts at a thousand million.
  EXPECT_TRUE(amounts_differ(1e9, 1e9 + 0.01));
  EXPECT_TRUE(amount_is_zero(5e-9));
  EXPECT_TRUE(amount_is_zero(-5e-9));
  EXPECT_FALSE(amount_is_zero(2e-8));
  EXPECT_FALSE(amount_is_zero(-2e-8));
}

TEST(Numbers, NumchkReadsTypedNumbers) {
  struct Case {
    const char* text;
    int decimals;
    int status;
    double value;
  };
  // Blank text reads as zero. Commas are optional, but once used they must mark off groups of
  // three in the whole part. Zeros at the end do not count towards the decimals, so "12.340"
  // passes at two while "12.345" does not, and -1 sets no limit in "1.5".
  const Case cases[] = {
      {"12.34", 2, 0, 12.34},
      {"12.340", 2, 0, 12.34},
      {" 42 ", 0, 0, 42},
      {"-5", 0, 0, -5},
      {"+5", 0, 0, 5},
      {"12.", 0, 0, 12},
      {".5", 1, 0, 0.5},
      {"-.5", 1, 0, -0.5},
      {"1,234.5", 1, 0, 1234.5},
      {"12,345,678", 0, 0, 12345678},
      {"", 2, 0, 0},
      {"     ", 2, 0, 0},
      {"1.5", -1, 0, 1.5},
      {"0.123456789", 9, 0, 0.123456789},
      {"12.345", 2, kNumberTooManyDecimals, 0},
      {"1.5", 0, kNumberTooManyDecimals, 0},
      {"1,2.3", 2, kNumberInvalid, 0},
      {"1234,567", 0, kNumberInvalid, 0},
      {",123", 0, kNumberInvalid, 0},
      {"1,23", 0, kNumberInvalid, 0},
      {"1,,234", 0, kNumberInvalid, 0},
      {"1,234,", 0, kNumberInvalid, 0},
      {"1.2,3", 2, kNumberInvalid, 0},
      {"-", 0, kNumberInvalid, 0},
      {".", 0, kNumberInvalid, 0},
      {"--5", 0, kNumberInvalid, 0},
      {"1 2", 0, kNumberInvalid, 0},
      {"1e5", 0, kNumberInvalid, 0},
      {"12a", 0, kNumberInvalid, 0},
      {"abc", 0, kNumberInvalid, 0},
  };
  for (const Case& c : cases) {
    // The value and the error code start at 99 and 7, results no case expects, so a call that
    // leaves either untouched is caught. A refused text must set the value to zero, and an
    // accepted one must clear the code.
    double value = 99;
    *Geterrcode() = 7;
    EXPECT_EQ(numchk(c.text, &value, c.decimals), c.status) << '"' << c.text << '"';
    EXPECT_EQ(*Geterrcode(), c.status) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  // Null text counts as blank, and the caller may pass no place for the value.
  EXPECT_EQ(numchk(nullptr, nullptr, 2), 0);
  double value = 1;
  EXPECT_EQ(numchk("-0", &value, 0), 0);
  EXPECT_FALSE(std::signbit(value));
}

TEST(Numbers, NumvalGivesAnErrorTextOrNone) {
  setapp("op", "generate_orders", 10);
  double value = 0;
  EXPECT_EQ(numval("1,234.50", &value), nullptr);
  EXPECT_EQ(value, 1234.5);
  EXPECT_EQ(numval("", nullptr), nullptr);
  const char* error = numval("1,2.3", &value);
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(error, "\"1,2.3\" is not a number");
  // The refused text has replaced the earlier 1234.5 with zero.
  EXPECT_EQ(value, 0);
}

TEST(Numbers, LocnfmtGroupsThousandsWithinTheText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each comma takes the place of a blank, leading or trailing, so the length never changes. Four
  // blanks and 1234567.89 make 14 characters, as do two blanks and 1,234,567.89.
  const Case cases[] = {
      {"    1234567.89", "  1,234,567.89"},
      {"   -1234.5", "  -1,234.5"},
      {"    999", "    999"},
      {"      0.5", "      0.5"},
      {"1234    ", "1,234   "},
      {"1234", "1234"},  // no room: left as it stands
      {"abc", "abc"},
      {"  12a34", "  12a34"},
      {"", ""},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.text);
    EXPECT_STREQ(locnfmt(text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(std::strlen(text), std::strlen(c.text));
  }
  char typed[32] = "    1234567.89";
  locnfmt(typed);
  double value = 0;
  EXPECT_EQ(numchk(typed, &value, 2), 0);  // what it writes is read back
  EXPECT_EQ(value, 1234567.89);
}

TEST(Numbers, EncnumWritesTheShortestText) {
  struct Case {
    double value;
    const char* expected;
  };
  // Values too small to show at nine decimals become a plain "0" without a minus, and the error in
  // 0.1 + 0.2 disappears the same way.
  const Case cases[] = {
      {2.5, "2.5"},   {3, "3"},          {-0.125, "-0.125"},         {0, "0"},
      {-0.0, "0"},    {1e-10, "0"},      {1234567.1, "1234567.1"},   {0.1 + 0.2, "0.3"},
      {100, "100"},   {-2e-10, "0"},     {0.123456789, "0.123456789"},
  };
  for (const Case& c : cases) EXPECT_STREQ(encnum(c.value), c.expected) << c.value;
  const char* a = encnum(1);
  const char* b = encnum(2);
  // The first text is read after the second call, so the two results must not share a buffer.
  EXPECT_STREQ(a, "1");
  EXPECT_STREQ(b, "2");
  // Large values are written out in full, without an exponent: 1e308 takes 309 digits.
  EXPECT_EQ(std::strlen(encnum(1e308)), 309u);
}

// Exactly the given width is written, right-aligned and with no terminator, so the marks after the
// fourth character survive. A minus sign uses up one place, and a number too wide for the field
// fills it with asterisks instead of losing digits.
TEST(Numbers, ChltoaFillsAFixedField) {
  char field[9] = "########";
  chltoa(42, field, 4);
  EXPECT_EQ(std::string(field, 8), "  42####");
  chltoa(-123, field, 4);
  EXPECT_EQ(std::string(field, 4), "-123");
  chltoa(123456, field, 4);
  EXPECT_EQ(std::string(field, 4), "****");
  chltoa(12345678, field, 8);
  EXPECT_EQ(std::string(field, 8), "12345678");
}

}  // namespace
