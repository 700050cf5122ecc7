// Currency, decimals and margin of the order-input library.
#include <gtest/gtest.h>

#include <cstring>

#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_units.h"

namespace {

// value_decimals starts at 4 while local_decimals is 2, and the code starts as EUR, so a test can
// tell when a call has replaced them.
currency_ctx local_currency() {
  currency_ctx currency{};
  currency.local_decimals = 2;
  currency.stock_qty_decimals = 2;
  currency.qty_decimals = 2;
  currency.qty2_decimals = 2;
  currency.value_decimals = 4;
  std::strcpy(currency.currency_code, "EUR");
  return currency;
}

}  // namespace

// A code of spaces counts as empty: the stored code ends up as "" and value_decimals drops from 4
// to 2, which the format and field texts then carry.
TEST(OiCurrency, AnEmptyCodeKeepsTheLocalDecimalsAndReadsNoRate) {
  for (const char* code : {"", "   "}) {
    currency_ctx currency = local_currency();
    oi_set_currency(&currency, code);
    EXPECT_STREQ(currency.currency_code, "");
    EXPECT_EQ(currency.value_decimals, 2);
    EXPECT_STREQ(currency.value_format, "%20.2f");
    EXPECT_STREQ(currency.value_field, "N20.2");
  }
}

// The margin is (net - cost) / net * 100, so 100 against 60 gives 40. It is held between -999 and
// 9999, and a net of zero or below gives 0: -10 against 5 would otherwise work out at 150.
TEST(OiCurrency, MarginIsKeptWithinItsLimits) {
  struct Case {
    double net, cost, margin;
  } cases[] = {
      {100, 60, 40},       // plain
      {1, 121, -999},      // -12000 %: lowest shown is -999
      {100, 600, -500},    //
      {0, 50, 0},          // no value: no margin
      {-10, 5, 0},         //
      {100, -11900, 9999}, // 12000 %
  };
  for (const Case& c : cases) {
    order_totals totals{};
    totals.net_value = c.net;
    totals.cost = c.cost;
    EXPECT_DOUBLE_EQ(oi_margin_percent(&totals)->margin_percent, c.margin) << c.net << " " << c.cost;
  }
}

// The answer is -1 for short and 0 for not. The first case is short because 4 lies between 0 and
// 10; each later case changes one input of it, and that alone turns the answer to 0.
TEST(OiCurrency, ALineIsShortWhenPartlyAllocated) {
  struct Case {
    const char* name;
    int back_orders, reading;
    char status, line_status;
    double ordered, allocated;
    int expected;
  } cases[] = {
      {"partly allocated", -1, -1, '5', ' ', 10, 4, -1},
      {"fully allocated", -1, -1, '5', ' ', 10, 10, 0},
      {"nothing allocated", -1, -1, '5', ' ', 10, 0, 0},
      {"no back orders", 0, -1, '5', ' ', 10, 4, 0},
      {"new line", -1, 0, '5', ' ', 10, 4, 0},
      {"forward order", -1, -1, '1', ' ', 10, 4, 0},
      {"back-ordered line", -1, -1, '5', 'B', 10, 4, 0},
  };
  for (const Case& c : cases) {
    ophead_rec header{};
    header.status[0] = c.status;
    opdet_rec line{};
    line.order_line_status[0] = c.line_status;
    line_summary summary{};
    summary.qty_ordered = c.ordered;
    // The allocated quantity reaches the check through the summary's qty_moved; the line itself
    // supplies only its status.
    summary.qty_moved = c.allocated;
    EXPECT_EQ(oi_line_short(c.back_orders, c.reading, &header, &line, &summary), c.expected) << c.name;
  }
}

// With "*" and a factor of 12, the 2, 1 and 3 units become 24, 12 and 36 in stock quantity.
TEST(OiCurrency, StockQuantitiesComeFromTheUnitOfSale) {
  currency_ctx currency = local_currency();
  opdet_rec line{};
  std::strcpy(line.conv_operator, "*");
  line.conv_factor = 12;
  line.unit_qty_ordered = 2;
  line.unit_qty_allocated = 1;
  line.unit_qty_despatched = 3;

  // The call writes its results into the line, so each case works on its own copy.
  opdet_rec order = line;
  oi_line_stock_qtys(order_mode::load_orders, -1, 0, &currency, &order);
  EXPECT_DOUBLE_EQ(order.qty_ordered, 24);
  EXPECT_DOUBLE_EQ(order.qty_allocated, 12);
  // The 3 despatched units are not converted in this order entry call.
  EXPECT_DOUBLE_EQ(order.qty_despatched, 0);

  opdet_rec no_back_orders = line;
  // With the second argument 0, nothing counts as allocated although the line has 1 unit
  // allocated.
  oi_line_stock_qtys(order_mode::load_orders, 0, 0, &currency, &no_back_orders);
  EXPECT_DOUBLE_EQ(no_back_orders.qty_allocated, 0);

  opdet_rec invoice = line;
  oi_line_stock_qtys(order_mode::load_invoices, -1, -1, &currency, &invoice);
  EXPECT_DOUBLE_EQ(invoice.qty_despatched, 36);
  EXPECT_DOUBLE_EQ(invoice.qty_allocated, 12);
  // Here the ordered quantity is the one left at 0, despite the 2 units ordered.
  EXPECT_DOUBLE_EQ(invoice.qty_ordered, 0);
}

TEST(OiCurrency, LineDecimalsWithoutMultipleUnits) {
  currency_ctx currency = local_currency();
  order_ctx order{};
  // The order only points to the currency, so both calls below write to the same one and the
  // second must replace the 3 and 2 left by the first.
  order.currency = &currency;
  order.unit_mode = 0;
  line_ctx line{};
  std::strcpy(line.item_text + item_unit_offset, "EACH");
  std::strcpy(line.line.unit, "BOX");
  std::strcpy(line.line.qty_dec, "3");
  oi_line_decimals(&order, &line);
  EXPECT_EQ(currency.qty_decimals, 3);  // the line's own decimals win
  EXPECT_STREQ(currency.qty_format, "%20.3f");
  EXPECT_EQ(currency.qty2_decimals, 2);  // no unit table: the default
  EXPECT_STREQ(currency.qty2_field, "N20.2");
  EXPECT_EQ(line.two_units, 0);         // units differ, but multiple units are off

  // Equal units: the second decimals follow the first decimals text.
  line_ctx same{};
  std::strcpy(same.item_text + item_unit_offset, "EACH");
  std::strcpy(same.line.unit, "EACH");
  std::strcpy(same.line.qty_dec, "1");
  // Multiple units are now on, so two_units stays 0 because the units are equal.
  order.unit_mode = 1;
  oi_line_decimals(&order, &same);
  EXPECT_EQ(currency.qty_decimals, 1);
  EXPECT_EQ(currency.qty2_decimals, 1);
  EXPECT_EQ(same.two_units, 0);
}

TEST(OiCurrency, ValueFormatsFollowTheQuantityDecimals) {
  currency_ctx currency{};
  currency.qty_decimals = 0;
  currency.qty2_decimals = 4;
  oi_value_formats(&currency);
  EXPECT_STREQ(currency.qty_format, "%20.0f");
  EXPECT_STREQ(currency.qty_field, "N20.0");
  EXPECT_STREQ(currency.qty2_format, "%20.4f");
  EXPECT_STREQ(currency.qty2_field, "N20.4");
}
