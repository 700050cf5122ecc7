// Back-order numbers: part suffixes below the limit, new numbers beyond it,
// numbers too long for a suffix.
#include <gtest/gtest.h>

#include <string>

#include "src/release/backorders/back_order_numbers.h"
#include "tools/run_company.h"

namespace {

// Flattens a result to one string so the case tables can compare outcome and number together; the
// number is looked at only when the outcome is a candidate.
std::string shown(const back_order_candidate& c) {
  switch (c.what) {
    case back_order_candidate::candidate: return c.number;
    case back_order_candidate::new_number: return "<new>";
    case back_order_candidate::too_big: return "<too big>";
  }
  // Reached only for an outcome outside the three cases; "?" matches no expected value, so the
  // check fails.
  return "?";
}

}  // namespace

TEST(BackOrderNumbers, FirstCandidate) {
  const struct {
    const char* order;
    int limit;
    // With this set, a nine-character order is cut to eight before the suffix: "123456789" gives
    // "12345678/1", which fills ten characters. Without it the result is too big.
    bool allow_long;
    const char* expected;
  } cases[] = {
      {"12345     ", 9, false, "12345/1"},   {"12345/1   ", 9, false, "12345/2"},
      {"12345/9   ", 9, false, "<new>"},     {"AB/7", 9, false, "AB/8"},
      {"AB/9", 9, false, "<new>"},           {"AB/10", 99, false, "AB/11"},
      {"12345", 0, false, "<new>"},          {"123456789", 9, false, "<too big>"},
      {"123456789", 9, true, "12345678/1"},  {"12345678", 9, false, "12345678/1"},
      {"A/", 9, false, "A//1"},              {"12", 9, false, "12/1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(first_back_order_candidate(c.order, c.limit, c.allow_long)), c.expected)
        << c.order << " limit " << c.limit;
}

// A new number is called for at the limit, without a suffix ("000123"), or after 100 attempts:
// "AB/5" still gives "AB/6" at attempt 100 but not at 101.
TEST(BackOrderNumbers, NextCandidateAfterANumberInUse) {
  const struct {
    const char* tried;
    int limit;
    int attempt;
    const char* expected;
  } cases[] = {
      {"12345/2", 9, 1, "12345/3"}, {"12345/9", 9, 8, "<new>"},  {"000123", 9, 1, "<new>"},
      {"12345/2", 0, 1, "<new>"},   {"AB/5", 9, 101, "<new>"},   {"AB/5", 9, 100, "AB/6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shown(next_back_order_candidate(c.tried, c.limit, c.attempt)), c.expected) << c.tried;
}

// A negative setting falls back to 9 and 150 is capped at 99, while 0 stays 0, the limit at which
// no suffix is given.
TEST(BackOrderNumbers, SuffixLimitSetting) {
  const struct {
    const char* value;
    int limit;
  } cases[] = {{"-5", 9}, {"150", 99}, {"0", 0}, {"4", 4}, {"99", 99}};
  for (const auto& c : cases) {
    // Built anew for each case and before the call, which takes no argument and so depends on the
    // company's setting.
    fixture::RunCompany company(std::string("system OPBKORDLIM \"") + c.value + "\"\n", "bo_limit");
    EXPECT_EQ(back_order_suffix_limit(), c.limit) << c.value;
  }
}
