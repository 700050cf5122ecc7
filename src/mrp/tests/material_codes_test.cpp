// The project expense codes of works-order material lines: the kinds that
// take codes and the element keys that complete them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/costing/material_codes.h"
#include "src/mrp/costing/material_context.h"
#include "src/stock/tests/stock_fixture.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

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

namespace {

const char* const refresh_fixture = R"(
system BMFILESDD "bm/"
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system STPRMATEXP "KMAT"
system STPROVREXP "KOVR"
system STPRLABEXP "KLAB"
system STPROUTEXP "KOUT"
table bmwod.m
table bmwodpr.m
table stock.m
table bmmat.m
)";

using RefreshCodes = char[4][bm_mat_code_width];

// A line with its extension, written as the system writes them.
void refresh_line(const char* order, const char* line, char kind, const char* material, const char* overhead) {
  bmwod_rec row{};
  std::memset(&row, ' ', 16);
  std::memcpy(row.order_number, order, std::strlen(order));
  std::memcpy(row.line_number, line, 4);
  row.line_type = kind;
  RefreshCodes codes = {};
  std::snprintf(codes[0], bm_mat_code_width, "%s", material);
  std::snprintf(codes[1], bm_mat_code_width, "%s", overhead);
  FXSelect(bmwod_file, bmwodpr_file);
  ASSERT_TRUE(FileWritex(bmwod_file, 2, -1, &row, codes, 1, 0, sizeof codes)) << line << " " << *Geterrcode();
}

// The four codes of each line of the works order, read through the
// extension layer.
std::vector<std::string> refresh_codes(const char* order) {
  std::vector<std::string> found;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order);
  const std::string wanted = key;
  if (!FileFindKey(bmwod_file, 1, "D", 1, key)) {
    EXPECT_TRUE(dbstatus::no_row(*Geterrcode()));
  }
  for (;;) {
    bmwod_rec row{};
    RefreshCodes codes = {};
    FXSelect(bmwod_file, bmwodpr_file);
    if (!FileReadx(bmwod_file, 1, -1, "N", 1, key, 0, &row, codes, 0, 0, sizeof codes)) break;
    if (std::string(row.order_number, 10) != wanted) break;
    std::string text;
    for (const auto& code : codes) text += code_of(code) + "/";
    found.push_back(text);
  }
  return found;
}

}  // namespace

// WO1: a stock line without codes, a text line with a code, a material line
// with its own material code; WO2's stock line follows it.
TEST(MaterialCodes, RefreshRederivesTheWorksOrdersStockAndMaterialLines) {
  const fixture::RunCompany company(refresh_fixture, "material_codes_refresh", {"DA0550"});
  refresh_line("WO1", "0001", 'P', "", "");
  refresh_line("WO1", "0002", 'T', "KEEP", "");
  refresh_line("WO1", "0003", 's', "MINE", "OLDO");
  refresh_line("WO2", "0001", 'P', "", "");
  using Codes = std::vector<std::string>;
  ASSERT_EQ(bm_mat_codes_refresh(" ", "WO1"), -1);
  EXPECT_EQ(refresh_codes("WO1"), (Codes{"KMAT/KOVR/KLAB/KOUT/", "KEEP////", "MINE/OLDO///"}))
      << "blank codes filled (none beside a material code), a line of another kind untouched";
  EXPECT_EQ(refresh_codes("WO2"), (Codes{"////"})) << "another works order untouched";

  ASSERT_EQ(bm_mat_codes_refresh("a", "WO1"), -1);
  EXPECT_EQ(refresh_codes("WO1"), (Codes{"////", "KEEP////", "////"})) << "following the header: codes blank";
  EXPECT_EQ(bm_mat_codes_refresh(" ", "WO9"), -1) << "a works order without lines";
}

// A line that cannot be rewritten (held by another user) fails the refresh,
// and the lines before it keep their codes: the works order's lines are
// refreshed whole or not at all.
TEST(MaterialCodes, ARefreshThatFailsLeavesEveryLineAsItWas) {
  const fixture::RunCompany company(refresh_fixture, "material_codes_refresh_held", {"DA0550"});
  refresh_line("WO1", "0001", 'P', "", "");
  refresh_line("WO1", "0002", 'P', "", "");
  FileCloseAll();
  using Codes = std::vector<std::string>;
  fixture::while_row_held_elsewhere(company.path() + "/bm/bmwod.m", "WO1       0002", [&] {
    EXPECT_EQ(bm_mat_codes_refresh(" ", "WO1"), 0);
  });
  FileCloseAll();
  EXPECT_EQ(refresh_codes("WO1"), (Codes{"////", "////"})) << "the first line not left refreshed alone";
  FileCloseAll();
}
