// The rounding rule a VAT code names in its extension.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/rounding_rules.h"
#include "src/pricing/vat/vat_tables.h"
#include "tools/pricing_fixture.h"

namespace {

// Stores one rounding rule and three VAT codes, then asks vat_rounding_rule about those codes and
// one that was never written. The tables must be created and filled first, because the look-up has
// only the company's files to go by. Each question starts from a zeroed rule row, so the unit of
// 0.05 checked for S can only have come from the stored R1 row.
TEST(VatRoundingRule, CodeAndRuleMustBothExist) {
  pricing_fixture::Company company("vat_rounding");
  company.build({}, {"DA0370"});
  for (const char* table : {"cerrule", dictionary::registered_file(cevatg_file)->name.c_str()})
    ASSERT_GE(dictionary::create_table(table, company.path_of(table).c_str()), 0) << table;
  cerrule_rec rule{};
  std::strcpy(rule.round_rule, "R1 ");
  rule.smallest_unit = 0.05;
  pricing_fixture::write_row(company.path_of("cerrule"), &rule, sizeof rule);
  auto vat = [](const char* code, const char* rule_code) {
    cevat_rec row{};
    std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
    cevat_xstruct x{};
    std::snprintf(x.round_rule, sizeof x.round_rule, "%-3.3s", rule_code);
    FXSelect(cevat_file, cevatg_file);
    ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &x, 0, unsigned(cevat_size), unsigned(cevat_xstruct_size)), 1);
  };
  vat("S", "R1");
  vat("Z", "");
  vat("X", "R9");
  // Z names no rule, so its answer follows the flag. X names R9, which has no row, and fails even
  // with blanks allowed.
  const struct {
    const char* code;
    int blank_allowed;
    int answer;
  } cases[] = {
      {"S", 0, 1}, {"Z", 1, 1}, {"Z", 0, 0}, {"X", 1, 0}, {"Q", 1, 0},
  };
  for (const auto& c : cases) {
    cerrule_rec row{};
    EXPECT_EQ(vat_rounding_rule(c.code, &row, c.blank_allowed), c.answer) << c.code << c.blank_allowed;
    if (std::string(c.code) == "S") {
      EXPECT_DOUBLE_EQ(row.smallest_unit, 0.05);
    }
  }
}

}  // namespace
