// The product's fixed-asset integration flag and model number, found and not.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderlines/fa_templates/fa_templates_product.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

// Stores a model number and an integration flag in the extension of one stock row, then asks for
// both by product key, once for that product and once for one without a row. The lookups read the
// tables, so the row has to be rewritten and unlocked before they run.
TEST(FaTemplatesProduct, IntegrationFlagAndModelNumberOfTheProduct) {
  fixture::RunCompany company(R"(
system RB_INSTAL "NO"
table stockr.m
table stockf.m
table stock.m
row
  warehouse "01"
  product "LATHE"
)",
                       "fa_product", {"DA0476"});
  // Two characters of warehouse, then the product padded to twenty; the lookups below take the key
  // without its padding.
  char key[121] = "01LATHE               ";
  stock_rec row{};
  stock_xstruct ext{};
  FXSelect(stock_file, -1);
  ASSERT_TRUE(FileReadx(stock_file, 2, -1, "D", 1, key, 1, &row, &ext, 0, sizeof row, sizeof ext));
  std::snprintf(ext.model_number, sizeof ext.model_number, "%s", "MX-100");
  std::snprintf(ext.fa_integration, sizeof ext.fa_integration, "%s", "Y");
  FXSelect(stock_file, -1);
  ASSERT_TRUE(FileRewritex(stock_file, 2, -1, &row, &ext, key, sizeof row, sizeof ext));
  FileUnlock(stock_file, 2);

  EXPECT_EQ(product_fa_integration("01LATHE"), 'Y');
  EXPECT_EQ(product_fa_integration("01DRILL"), ' ');
  // The text put in beforehand shows that a product not found leaves the caller's buffer
  // untouched.
  char model[12] = "kept";
  EXPECT_EQ(product_model_number("01DRILL", model, sizeof model), 0);
  EXPECT_STREQ(model, "kept");
  EXPECT_EQ(product_model_number("01LATHE", model, sizeof model), 1);
  EXPECT_STREQ(model, "MX-100");
}
