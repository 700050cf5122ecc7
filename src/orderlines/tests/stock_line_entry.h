// For end-to-end tests of line entry: order ORD2 of a company with stock
// P1, and line entry run on it as sales order entry holds the order.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/orderlines/line_steps/order_lines_entry.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace stock_line_entry {

// ORD2 with no lines, priced on list L where P1 of warehouse 01 (100 in
// stock) costs 10, taxed by the matrix's default code V20.
inline std::string company_text() {
  return std::string(ledger_currency) + R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system ST_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system PL_INSTAL "NO"
system WP_INSTAL "NO"
system OPSUPPVAT "NO"
system OPPARTREL "NO"
system CEAUSEQNO "1"
system CEMINUNIT "0"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 qty_in_stock 100.0
 selling_price 10.0
table opserv.m
table opmem.m
table oppaud.m
table opdtaus.m
table opaud.m
table opaudr.m
table opaudd.m
table ophead.m
row
  0 "ORD2"
  338 "5"
  370 "L"
  434 "n"
  519 "15/03/25"
table opdet.m
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
table cevatmat.m
row
  0 "          "
  10 "          "
  52 "V20"
table cenatype.m
table cenacode.m
table stunitd.m
table stunitc.m
table opdscnt.m
table cerate.m
table oplist.m
row
list_code "L"
product "P1"
price 10.0
)";
}


// Runs line entry on ORD2, an allocating sales order of status "5", with
// values and quantities at 2 decimals.
inline void enter_lines() {
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2, '5');
  set_row_text(c.header.order_no, "ORD2");
  module_switches modules{-1, 0, 0};
  char cost_method[2] = "A";
  int back_orders = 0;
  c.order.modules = &modules;
  c.order.cost_method = cost_method;
  c.order.back_order_lines = &back_orders;
  c.order.back_orders = -1;
  c.files.ophead = FileHandle(ophead_file, 2);
  c.files.stock = FileHandle(stock_file, 2);
  c.files.opserv = FileHandle(opserv_file, 1);
  c.files.oplist = FileHandle(oplist_file_no, 1);
  currency_ctx& money = c.currency;
  money.stock_value_decimals = money.local_decimals = money.qty_decimals = money.qty2_decimals = 2;
  for (char* format : {money.stock_value_format, money.qty_format, money.qty2_format, money.stock_qty_format})
    std::strcpy(format, "%20.2f");
  for (char* field : {money.value_field, money.stock_value_field, money.qty_field, money.qty2_field,
                      money.stock_qty_field})
    std::strcpy(field, "N20.2");
  order_lines_entry(&c.order, 0);
}

}  // namespace stock_line_entry
