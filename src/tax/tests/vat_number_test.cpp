// VAT registration numbers checked by the rule of their state.
#include <gtest/gtest.h>

#include <string>

#include "src/tax/ec/vat_number.h"
#include "tools/run_company.h"

namespace {

// Runs a table of state and number pairs through the check and compares the answers, where -1
// means valid. The Italian cases cover the check digit, the length, and letters or blanks inside
// the number.
TEST(VatNumber, RulesByState) {
  struct Case {
    const char* state;
    const char* number;
    int valid;
  } cases[] = {
      {"IT", "12345678903", -1},   {"IT", "12345678903  ", -1},  // trailing blanks ignored
      {"IT", "00000000000", -1},                                 // a sum of 0 needs check digit 0
      {"IT", "12345678904", 0},    {"IT", "1234567890", 0},      {"IT", "1234567890A", 0},
      {"IT", "12345 78903", 0},    {"FR", "anything at all", -1}, {"DE", "x", 0},
      {"F", "1", 0},
  };
  // One key for each of the six invalid cases, as each shows a message that waits for ENTER.
  fixture::RunCompany company("", "vat-numbers", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  for (const Case& c : cases) EXPECT_EQ(vat_number_valid(c.state, c.number), c.valid) << c.state << " " << c.number;
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Not a valid Italian VAT number"), std::string::npos) << screens;
  EXPECT_NE(screens.find("No VAT number rule for state DE"), std::string::npos);
  // A state without a rule gives -1, so 0 and above are real positions.
  EXPECT_EQ(vat_number_rule_index("VALIDVATFR"), 1);
  EXPECT_EQ(vat_number_rule_index("VALIDVATDE"), -1);
}

}  // namespace
