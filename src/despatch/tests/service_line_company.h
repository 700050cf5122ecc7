// The company of the tests of service lines added during a despatch: order
// 100 with one product line, service SRV1, and the sales-tax variant whose
// order header carries its addresses' geocodes and an order type.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"

namespace service_line_fixture {

inline constexpr const char* order_with_one_line = R"(
system OPDESPADD "YES"
table ophead.m
row
  0 "0000000100"
  22 "C1"
  338 "6"
  747 "N"
table slcust.m
row
  0 "C1"
table stock.m
row
  0 "01"
  2 "P1"
  602 "N"
  618 20.0
  626 10.0
  674 4.0
table opserv.m
row
  0 "SRV1"
  22 "Installation"
  86 "EACH"
  146 50.0
  154 20.0
table opdet.m
row
  0 "0000000100   1"
  16 "P"
  18 "01"
  22 "P1"
  202 10.0
  210 10.0
  507 10.0
  515 10.0
  539 10.0
)";

// A company with sales tax whose order 100 has its addresses' geocodes and
// an order type in the header's extension, for an internal customer.
inline const std::string& sales_tax_fixture() {
  static const std::string sales_tax = std::string(order_with_one_line) + R"(
system OPVATAMEND "YES"
table stockxpg.m
table slcustu.m
table stkwhus.m
table ceaddru.m
table opdetpg.m
table opdetus.m
table opdetfa.m
table opheadus.m
table opheadf.m
table slcustloc.m
table opservpg.m
table cenatype.m
row
  type "005"
  validation "v"
  code_format "U10"
row
  type "064"
  validation "v"
  code_format "U10"
table cenacode.m
row
  narr_key "005TX1"
  description "Taxable"
row
  narr_key "064RETAIL"
  description "Retail"
row
  narr_key "064WHOLE"
  description "Wholesale"
)";
  return sales_tax;
}

inline void write_sales_tax_rows() {
  // The order's addresses and order type.
  char header_key[121] = "0000000100";
  ophead_rec header{};
  ophead_xstruct header_ext{};
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, header_key, 1, &header, &header_ext, 0, 0, sizeof header_ext));
  std::snprintf(header_ext.ship_to, sizeof header_ext.ship_to, "SHIP1");
  std::snprintf(header_ext.order_acceptance, sizeof header_ext.order_acceptance, "ACC1");
  std::snprintf(header_ext.order_type, sizeof header_ext.order_type, "RETAIL");
  FXSelect(ophead_file, -1);
  ASSERT_TRUE(FileRewritex(ophead_file, 2, -1, &header, &header_ext, header_key, 0, sizeof header_ext));
  char customer_key[121] = "C1      ";
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  FXSelect(slcust_file_no, slcustloc_file);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, customer_key, 1, &customer, &customer_ext, 0, 0,
                        sizeof customer_ext));
  char service_key[121] = "SRV1                ";
  opserv_rec service{};
  opserv_xstruct service_ext{};
  FXSelect(opserv_file, -1);
  ASSERT_TRUE(FileReadx(opserv_file, 2, -1, "D", 1, service_key, 1, &service, &service_ext, 0, 0,
                        sizeof service_ext));
  std::snprintf(service_ext.svanald, sizeof service_ext.svanald, "AN1");
  FXSelect(opserv_file, -1);
  ASSERT_TRUE(FileRewritex(opserv_file, 2, -1, &service, &service_ext, service_key, 0, sizeof service_ext));
  customer_ext.internal[0] = 'Y';
  FXSelect(slcust_file_no, slcustloc_file);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &customer, &customer_ext, customer_key, 0, sizeof customer_ext));
  FileCloseAll();
}

}  // namespace service_line_fixture
