// The quantity step of a generated free-of-charge line: the allocation taken
// and checked against the ordered quantity and the free stock in order
// entry, one key on an invoice.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/free_lines/free_line_quantity_step.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// Product P1 of warehouse 01 with 4 in stock.
std::string free_line_company() {
  return std::string(ledger_currency) + R"(
system ST_INSTAL "YES"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system OPPARTREL "NO"
system LEGALPAPER "NONE"
system CEMINUNIT "0"
system PR_INSTAL "NO"
system WP_INSTAL "NO"
system OPSUPPVAT "NO"
table stock.m
row
 warehouse "01"
 product "P1"
 description "Widget"
 unit "EACH"
 qty_in_stock 4.0
 selling_price 10.0
table ophead.m
table opdet.m
table opserv.m
)" + std::string(price_search_tables);
}

// A stored generated line of 5 P1 at no price, fetched for entry with its
// quantity texts.
struct FreeLine {
  OrderContexts c;
  module_switches modules{-1, 0, 0};
  stock_context work{};
  char cost_method[4] = "A";

  explicit FreeLine(unsigned mode) : c(mode) {
    c.order.modules = &modules;
    c.order.cost_method = cost_method;
    c.order.back_orders = -1;
    c.files.stock = FileHandle(stock_file, 1);
    c.files.opserv = FileHandle(opserv_file, 1);
    c.files.oplist = FileHandle(oplist_file_no, 1);
    currency_ctx& money = c.currency;
    money.stock_value_decimals = money.local_decimals = money.qty_decimals = money.qty2_decimals = 2;
    std::snprintf(money.base_currency, sizeof money.base_currency, "GBP");
    std::snprintf(money.sl_curr_type, sizeof money.sl_curr_type, "01");
    opdet_rec& l = c.line.line;
    l = opdet_new();
    opdet_set_key(l, "ORD1", 1);
    set_row_text(l.line_type, "P");
    set_row_text(l.warehouse, "01");
    std::snprintf(l.product, sizeof l.product, "%-20.20s", "P1");
    l.qty_ordered = l.unit_qty_ordered = 5;
    c.line.reading = -1;
    set_stock_key(c.line.summary.stock_key, l.warehouse, l.product);
    price_text_block& texts = line_price_texts(c.line);
    std::snprintf(texts.qty[0], sizeof texts.qty[0], "5");
    std::snprintf(texts.qty[1], sizeof texts.qty[1], "5");
  }
  int run() { return free_line_quantity_step(&c.order, &c.line, &work); }
};

}  // namespace

// In order entry the allocation is taken and checked: more than ordered is
// refused and asked again; less than ordered back-orders the line.
TEST(FreeLineQuantityStep, TheAllocationIsCheckedInOrderEntry) {
  const struct {
    const char* name;
    const char* keys;
    int result;
    double allocated;
    char status;
    bool refused;
  } cases[] = {
      {"part allocated", "<CLEAR>3<F9>\n", 1, 3, 'B', false},
      {"above the ordered quantity, then F1", "<CLEAR>6<F9>\n<ENTER>\n<F1>\n", -2, 0, ' ', true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(free_line_company(), "free_line_step_order", {}, t.keys);
    ASSERT_GE(openform("details"), 0);
    FreeLine f(order_mode::sales_order | order_mode::allocates);
    EXPECT_EQ(f.run(), t.result) << company.capture();
    if (t.result == 1) {
      EXPECT_DOUBLE_EQ(f.c.line.line.qty_allocated, t.allocated);
      EXPECT_EQ(f.c.line.line.order_line_status[0], t.status);
    }
    EXPECT_EQ(company.capture().find("The quantity is not valid") != std::string::npos, t.refused)
        << company.capture();
  }
}

// On an invoice only a key is read: F9 accepts, F1 goes back.
TEST(FreeLineQuantityStep, AnInvoiceLineIsOnlyAccepted) {
  for (const auto& [keys, result] : {std::pair{"<F9>\n", 1}, std::pair{"<F1>\n", -2}}) {
    SCOPED_TRACE(keys);
    fixture::RunCompany company(free_line_company(), "free_line_step_invoice", {}, keys);
    ASSERT_GE(openform("details"), 0);
    FreeLine f(order_mode::direct_invoice | order_mode::invoice);
    EXPECT_EQ(f.run(), result);
    EXPECT_NE(company.capture().find("--- wait 1: GETKEY"), std::string::npos) << company.capture();
  }
}

// A product that is not on file ends the step as F1.
TEST(FreeLineQuantityStep, AMissingProductGoesBack) {
  fixture::RunCompany company(free_line_company(), "free_line_step_missing", {}, "<ENTER>\n");
  ASSERT_GE(openform("details"), 0);
  FreeLine f(order_mode::sales_order | order_mode::allocates);
  std::snprintf(f.c.line.line.product, sizeof f.c.line.line.product, "%-20.20s", "NONE");
  EXPECT_EQ(f.run(), -2);
}
