// The check digits of a Brazilian company number.
#include <gtest/gtest.h>

#include "src/pricing/cnpj.h"

namespace {

TEST(Cnpj, CheckDigitsWithOrWithoutPunctuation) {
  const struct {
    const char* text;
    int answer;
  } cases[] = {
      {"11.222.333/0001-81", -1}, {"11222333000181", -1}, {"11.222.333/0001-82", 0},
      {"1122233300018", 0},                     // 13 digits
      {"112223330001811", 0},                   // 15 digits
      {"11.222.333/0001-81999", -1},            // characters after the 18th are not read
      {"11.222.333/0001-8", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(cnpj_valid(c.text), c.answer) << c.text;
  char digits[19];
  cnpj_digits("11.222.333/0001-81", digits);
  EXPECT_STREQ(digits, "11222333000181");
}

}  // namespace
