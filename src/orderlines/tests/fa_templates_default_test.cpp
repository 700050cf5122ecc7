// The default fixed-asset template: the most particular set of codes held
// wins, and none found gives a cleared row.
#include <gtest/gtest.h>

#include <string>

#include "src/orderlines/fa_templates/fa_templates_default.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

// Looks up default templates by three codes, each right-aligned in ten characters of one
// 30-character key, a blank part standing for a code left out. The cases show the order of the
// search: all three codes, then the first two, then the last two, then the third alone. For A, B,
// C all three stored rows would fit, and the A and B row wins because it is tried first.
TEST(DefaultFaTemplate, MostParticularCodesWin) {
  fixture::RunCompany company(R"(
system FAFILESDD "fa/"
table fadeftp.m
row
codes "         A         B          "
30 "A and B"
row
codes "                   B         C"
30 "B and C"
row
codes "                             C"
30 "C alone"
)",
                       "fa_default");
  const struct {
    const char* code1;
    const char* code2;
    const char* code3;
    int found;
    const char* text;
  } cases[] = {
      {"A", "B", "C", -1, "A and B"},  // (A, B, C) is not held
      {"Z", "B", "C", -1, "B and C"},
      {"Z", "Y", "C", -1, "C alone"},
      {"A", "Y", "W", 0, ""},
  };
  for (const auto& c : cases) {
    fadeftp_rec row{};
    // A leftover character shows in the last case that the row is cleared, not just left alone,
    // when nothing is found.
    row.template_fields[0] = 'x';
    EXPECT_EQ(default_fa_template(c.code1, c.code2, c.code3, &row), c.found) << c.code1 << c.code2 << c.code3;
    EXPECT_EQ(std::string(row.template_fields), c.text) << c.code1 << c.code2 << c.code3;
  }
}

TEST(DefaultFaTemplate, ARowThatCannotBeReadIsNotPassedOver) {
  fixture::RunCompany company(R"(
system FAFILESDD "fa/"
table fadeftp.m
row
codes "         A         B         C"
30 "A, B and C"
row
codes "         A         B          "
30 "A and B"
)",
                       "fa_default_damaged");
  ASSERT_EQ(fixture::damage_rows(company.file("fa/fadeftp.m"), "WHERE CAST(k1 AS TEXT) LIKE '%C'"), 1);
  fadeftp_rec row{};
  // The A and B row is readable and would fit, yet the search stops at the failed row with 0 and a
  // cleared result instead of falling back to it.
  EXPECT_EQ(default_fa_template("A", "B", "C", &row), 0);
  EXPECT_EQ(std::string(row.template_fields), "");
}
