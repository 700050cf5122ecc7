// Section codes against the order's mask: the check and the next code.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/orderlines/sections/order_sections_codes.h"

namespace {

struct NextCase {
  const char* mask;
  const char* code;
  const char* next;
};

}  // namespace

TEST(SectionCodes, NextCodeAdvancesInTheMasksSense) {
  const NextCase cases[] = {
      {"AA99", "AB09", "AB10      "},
      {"AA99", "AZ99", "BA00      "},
      {"AA99", "ZZ99", "AA00      "},  // every position runs over: wrapped round
      {"AA99", "AB0 ", "AB00      "},  // a blank digit position starts at 0
      {"AA99", "A", "A  0      "},
      {"AA99", "az99", "ba00      "},  // lower case stays lower case
      {"A9", "A9", "B0        "},
      {"S-99", "S-99", "S-00      "},  // literals pass the carry on
      {"S-99", "S-19", "S-20      "},
      {"AA99", "AB09XYZ", "AB10XYZ   "},  // beyond the mask nothing changes
  };
  for (const NextCase& c : cases) {
    char code[11];
    std::snprintf(code, sizeof code, "%s", c.code);
    next_section_code(c.mask, "A9", code);
    EXPECT_EQ(std::string(code), c.next) << c.mask << " " << c.code;
  }
}

TEST(SectionCodes, CodeMatchesTheMask) {
  struct Case {
    const char* mask;
    const char* code;
    int result;
  } const cases[] = {
      {"AA99", "AB09", -1},       {"AA99", "AB09      ", -1}, {"AA99", "AB  ", -1},
      {"AA99", "A109", 0},        {"AA99", "AB0X", 0},        {"S-99", "S-12", -1},
      {"S-99", "T-12", 0},        {"S-99", "S 12", 0},        {"", "", 0},
      {"AA99", "A", -1},          {"", "AB", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(section_code_matches(c.mask, "A9", c.code), c.result) << "'" << c.mask << "' '" << c.code << "'";
}
