// The project expense codes of works-order material lines: the kinds that
// take codes and the element keys that complete them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/mrp/costing/material_codes.h"
#include "src/stock/tests/stock_fixture.h"

namespace {

struct MaterialLineCodes {
  char codes[4][bm_mat_code_width] = {};
};

MaterialLineCodes line_codes(int fill, char kind, const char* material = "") {
  MaterialLineCodes c;
  std::snprintf(c.codes[0], bm_mat_code_width, "%s", material);
  std::snprintf(c.codes[1], bm_mat_code_width, "OLD");
  bm_mat_line_codes(fill, kind, "01P1", c.codes[0], c.codes[1], c.codes[2], c.codes[3]);
  return c;
}

std::string code_of(const char* field) { return std::string(field, strnlen(field, bm_mat_code_width)); }

const stock_fixture::Keys kMaterialKeys = {{"BMFILESDD", "st"}, {"STPRMATEXP", "KMAT"}, {"STPROVREXP", "KOVR"},
                                          {"STPRLABEXP", "KLAB"}, {"STPROUTEXP", "KOUT"}};

}  // namespace

TEST(MaterialCodes, LineKindsAndElementKeys) {
  stock_fixture::StockCompany company("material-codes");
  company.build(kMaterialKeys);
  const MaterialLineCodes other = line_codes(1, 'x', "MINE");
  for (const auto& code : other.codes) EXPECT_EQ(code_of(code), "");
  const MaterialLineCodes kept = line_codes(1, 'p', "MINE");
  EXPECT_EQ(code_of(kept.codes[0]), "MINE");
  EXPECT_EQ(code_of(kept.codes[2]), "");  // a material code given: nothing is completed
  const MaterialLineCodes filled = line_codes(1, 'p');
  EXPECT_EQ(code_of(filled.codes[0]), "KMAT");
  EXPECT_EQ(code_of(filled.codes[1]), "OLD");  // only blank codes are completed
  EXPECT_EQ(code_of(filled.codes[2]), "KLAB");
  const MaterialLineCodes unfilled = line_codes(0, 'S');
  EXPECT_EQ(code_of(unfilled.codes[0]), "");  // without the fill flag nothing is looked up

  fixture::put_syskey(company.sysdir(), "BMPRMATBRK", "TOTAL");
  const MaterialLineCodes total = line_codes(1, 'P');
  EXPECT_EQ(code_of(total.codes[0]), "KMAT");
  EXPECT_EQ(code_of(total.codes[1]), "");  // blanked outright
}
