// A works-order line's blank material code comes from its item's project
// material category: the category row's four codes (its material code
// alone with "BMPRMATBRK" "TOTAL"), the element keys completing the rest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/mrp/costing/material_codes.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Writes stock items whose extension names a material category, has bm_mat_line_codes derive the
// four codes of each, and compares them as one joined string. Codes in the fixture differ by first
// letter: C and P come from the two category rows, K from the system keys, so a result shows where
// each code was found. The STEEL row has no labour code, which brings out the fall-back to KLAB.
const char* const material_category_fixture = R"(
system BMFILESDD "bm/"
system PR_INSTAL "YES"
system BM_INSTAL "YES"
system BMPRPOST "YES"
system STPRMATEXP "KMAT"
system STPROVREXP "KOVR"
system STPRLABEXP "KLAB"
system STPROUTEXP "KOUT"
table stock.m
table stockpr.m
table bmmat.m
table stprmc.m
row
category "STEEL"
material_code "CMAT"
overhead_code "COVR"
outwork_code "COUT"
row
category "COPPERPIPES"
material_code "PMAT"
)";

// A stock item with its project material category, written as the system
// writes them.
void category_item(const char* product, const char* category) {
  // The first 22 bytes are blanked because warehouse and product are copied over them without a
  // terminator; "01" and "P1" then read as the key "01P1".
  stock_rec item{};
  std::memset(&item, ' ', 22);
  std::memcpy(item.warehouse, "01", 2);
  std::memcpy(item.product, product, std::strlen(product));
  stock_xstruct extension{};
  std::snprintf(extension.material_category, sizeof extension.material_category, "%s", category);
  FXSelect(stock_file, 832);
  ASSERT_TRUE(FileWritex(stock_file, 2, -1, &item, &extension, 1, 0, sizeof extension)) << *Geterrcode();
}

std::string category_codes(const char* stock_key) {
  char codes[4][bm_mat_code_width] = {};
  // All four codes go in empty, so none counts as already given and each is open to completion.
  bm_mat_line_codes(1, 'P', stock_key, codes[0], codes[1], codes[2], codes[3]);
  std::string all;
  // The slash follows even a blank code, so "CMAT////" shows three blanks in their places.
  for (const auto& code : codes) all += std::string(code, strnlen(code, bm_mat_code_width)) + "/";
  return all;
}

}  // namespace

TEST(MaterialCategory, LineCodesComeFromTheItemsCategoryRow) {
  const fixture::RunCompany company(material_category_fixture, "material_category", {"DA0550"});
  category_item("P1", "STEEL");
  category_item("P2", "COPPERPIPES");
  category_item("P3", "BRASS");
  EXPECT_EQ(category_codes("01P1"), "CMAT/COVR/KLAB/COUT/") << "a blank category code left to its element key";
  EXPECT_EQ(category_codes("01P2"), "PMAT/KOVR/KLAB/KOUT/") << "a category of the key's full 11 characters";
  EXPECT_EQ(category_codes("01P3"), "KMAT/KOVR/KLAB/KOUT/") << "a category without its row";
  // Set only now, since TOTAL would also drop the overhead and outwork codes expected above.
  ASSERT_TRUE(fixture::put_syskey(company.path() + "/sysdir.m", "BMPRMATBRK", "TOTAL"));
  EXPECT_EQ(category_codes("01P1"), "CMAT////") << "with TOTAL the material code alone";
  FileCloseAll();
}
