// The fixed-asset settings and tables of a test company whose order lines
// take fixed-asset templates (one depreciation code, D2).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"

namespace fixed_asset_fixture {

inline constexpr const char* settings_and_tables = R"(system FAFILESDD "fa/"
system FATEMPLATE "00000"
system FAPERIOD "01/26"
system FAPERIODS "12"
system FAVALDEC "2"
system FANLCAT "BLDG"
system FADEPCAT "D2"
system FATPSTATUS "A"
table fadep.m
row
  0 "D2"
  36 "SLL"
  48 0
table fatemp.m
table fatempa.m
table famast.m
table opdettp.m
table opdetfa.m
table opheadf.m
table stockf.m
table stockr.m
)";

// Marks the product of warehouse 01 a fixed-asset product (its stock
// row's extension, through the stock table's slot 2).
inline void mark_fixed_asset_product(const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  stock_rec row{};
  stock_xstruct ext{};
  FXSelect(stock_file, -1);
  ASSERT_TRUE(FileReadx(stock_file, 2, -1, "D", 1, key, 1, &row, &ext, 0, sizeof row, sizeof ext));
  std::snprintf(ext.fa_integration, sizeof ext.fa_integration, "%s", "Y");
  FXSelect(stock_file, -1);
  ASSERT_TRUE(FileRewritex(stock_file, 2, -1, &row, &ext, key, sizeof row, sizeof ext));
  FileUnlock(stock_file, 2);
}

}  // namespace fixed_asset_fixture
