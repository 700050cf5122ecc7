// The line's contract fields copied into its own templates only; without
// service contracts the templates take the product's model number.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/orderlines/fa_templates/fa_templates_contract.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/tests/fa_template_fixture.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

std::string contract_company(const char* contracts) {
  return std::string("system RB_INSTAL \"") + contracts + "\"\ntable stockr.m\ntable stock.m\n" +
         fa_template_rows({{"ORD1         1", "T00001"}, {"ORD1         1", "T00002"}, {"ORD2         1", "T00003"}},
                          "fat_model_no \"OLD\"\n");
}

// FXSelect comes directly before the extended read and pairs the template table with its extension
// table. The number is padded to ten characters to match the key. A failed read is reported with
// EXPECT, since an ASSERT cannot be used in a function that returns a value.
fatempa_xstruct template_extension(const char* template_no) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", template_no);
  fatemp_rec row{};
  fatempa_xstruct ext{};
  FXSelect(fatemp_file, fatempa_file);
  EXPECT_TRUE(FileReadx(fatemp_file, 1, -1, "D", 1, key, 0, &row, &ext, 0, 0, sizeof ext)) << key;
  return ext;
}

// Order and line number must match the link rows of T00001 and T00002, or the call would find no
// templates to fill.
line_ctx contracted_line() {
  line_ctx line{};
  opdet_set_key(line.line, "ORD1", 1);
  std::snprintf(line.line.warehouse, sizeof line.line.warehouse, "01");
  std::snprintf(line.line.product, sizeof line.line.product, "%-20.20s", "LATHE");
  std::snprintf(line.line_ext.contract_number, sizeof line.line_ext.contract_number, "CN-2026-000017");
  std::snprintf(line.line_ext.model_number, sizeof line.line_ext.model_number, "MX-100");
  std::snprintf(line.line_ext.serial_number, sizeof line.line_ext.serial_number, "SER-42");
  return line;
}

}  // namespace

TEST(LineFaTemplatesContract, ContractFieldsGoIntoTheLinesTemplates) {
  fixture::RunCompany company(contract_company("YES"), "fa_contract", {"DA0476"});
  const line_ctx line = contracted_line();
  EXPECT_EQ(line_fa_templates_contract(&line), -1);
  for (const char* number : {"T00001", "T00002"}) {
    SCOPED_TRACE(number);
    const fatempa_xstruct ext = template_extension(number);
    // The contract number has 14 characters: the contract field holds them all, the system and
    // component fields the first 11.
    EXPECT_STREQ(ext.contract, "CN-2026-000017");
    EXPECT_STREQ(ext.system, "CN-2026-000");  // cut to the field
    EXPECT_STREQ(ext.component, "CN-2026-000");
    EXPECT_STREQ(ext.model_no, "MX-100");
    EXPECT_STREQ(ext.serial_no, "SER-42");
  }
  const fatempa_xstruct other = template_extension("T00003");
  EXPECT_STREQ(other.contract, "");
  EXPECT_STREQ(other.model_no, "OLD");
}

TEST(LineFaTemplatesContract, WithoutContractsAnUnknownProductBlanksTheModel) {
  fixture::RunCompany company(contract_company("NO"), "fa_contract_none", {"DA0476"});
  const line_ctx line = contracted_line();
  EXPECT_EQ(line_fa_templates_contract(&line), -1);
  const fatempa_xstruct ext = template_extension("T00001");
  // LATHE has no stock row, so the model becomes blank rather than staying OLD; the line's own
  // MX-100 is not used here.
  EXPECT_STREQ(ext.model_no, "");
  EXPECT_STREQ(ext.contract, "");
  EXPECT_STREQ(template_extension("T00003").model_no, "OLD");
}

TEST(LineFaTemplatesContract, ALinkRowThatCannotBeReadIsAFailureNotTheEnd) {
  fixture::RunCompany company(contract_company("YES"), "fa_contract_damaged", {"DA0476"});
  // The count of 1 proves that the pattern hit the second link alone and left the first readable.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdettp.m"), "WHERE CAST(k1 AS TEXT) LIKE 'ORD1         1T00002%'"),
            1);
  const line_ctx line = contracted_line();
  EXPECT_EQ(line_fa_templates_contract(&line), 0);
  // Links are taken in key order, so T00001 is already written when the second link fails. The
  // result 0 does not mean that nothing changed.
  EXPECT_STREQ(template_extension("T00001").contract, "CN-2026-000017");
}
