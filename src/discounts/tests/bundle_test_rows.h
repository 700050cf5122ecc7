// For the bundle tests: lines of order ORD1 in both units, a stored line
// read back with an extension, and the stock row of a product of warehouse
// 01 read back from the company.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/stock/rows/stock_table.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

// Line number of ORD1 (factor 1); lines after line 1 are components of
// bundle line 1 of the type given.
inline opdet_rec bundle_order_line(int number, char type, const char* product, double ordered,
                                   char bundle_type = 'B') {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", number);
  line.line_type[0] = type;
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", product);
  line.qty_ordered = line.unit_qty_ordered = ordered;
  line.conv_factor = 1;
  line.conv_operator[0] = '*';
  if (number > 1) {
    char marker[6];
    std::snprintf(marker, sizeof marker, "%c%4d", bundle_type, 1);
    std::memcpy(line.bundle_link, marker, 5);
  }
  return line;
}

// Reads the stored line of the order with its rows of the one extension
// table given; whether it was read.
inline bool read_line_with_extension(std::string_view order_no, int lineno, int extension_file, opdet_rec& line,
                                     opdet_xstruct& extension) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", opdet_key(order_no, lineno).c_str());
  FXSelect(opdet_file, extension_file);
  return FileReadx(opdet_file, 1, -1, "D", 1, key, 0, &line, &extension, 0, 0, sizeof extension) != 0;
}

// The stock row of the product in warehouse 01 of the company's st/stock.m.
template <class Company>
stock_rec warehouse_01_stock(const Company& company, const char* product) {
  stock_rec row{};
  char key[32];
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), key, &row, sizeof row));
  return row;
}

// Another user's allocation on the stock row of the product in warehouse 01,
// written outside any document of the test's own.
inline void allocated_meanwhile(const char* product, double quantity) {
  const int handle = FileHandle(stock_file, 2);
  char key[121] = {};
  std::snprintf(key, sizeof key, "01%-20.20s", product);
  stock_rec row{};
  ASSERT_GE(ARead(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
  row.allocated_qty += quantity;
  EXPECT_GE(ARewrite(handle, &row, sizeof row, 0), 0);
  dbi_unlock(handle, 0);
}
