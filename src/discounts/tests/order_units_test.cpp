// The unit routines of an order line's quantity: the valid stock quantities
// around a quantity, the order unit's decimals and conversion, and the three
// windows driven from keystroke scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "src/common/units/unit_tables.h"
#include "src/discounts/units/order_units.h"
#include "src/discounts/units/unit_windows.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const unit_tables = "table stunitd.m\ntable stunitc.m\ntable stunitp.m\n";

// Units EACH (0 decimals), BOX (1), KG (3), PACK and CASE (0); a box is 12 each
// by the general table, a PACK of product 01 WIDGET is 6 each by its own
// row, and a CASE is 2 packs (so 12 each through the pack). The rows are
// written as the unit programs write them, their keys ended by a zero.
void write_unit_rows(const fixture::RunCompany& company) {
  for (const auto& [code, decimals] :
       {std::pair{"EACH", "0"}, {"BOX", "1"}, {"KG", "3"}, {"PACK", "0"}, {"CASE", "0"}}) {
    unit_rec unit{};
    std::snprintf(unit.unit_code, sizeof unit.unit_code, "%-6.6s", code);
    std::snprintf(unit.no_of_decs, sizeof unit.no_of_decs, "%s", decimals);
    EXPECT_TRUE(fixture::write_row(company.file("st/stunitd.m"), &unit, sizeof unit));
  }
  for (const auto& [from, to, factor] : {std::tuple{"BOX", "EACH", 12.0}, {"CASE", "PACK", 2.0}}) {
    unit_conv_rec general{};
    std::snprintf(general.key, sizeof general.key, "%-6.6s%-6.6s ", from, to);
    general.factor = factor;
    general.method[0] = '*';
    EXPECT_TRUE(fixture::write_row(company.file("st/stunitc.m"), &general, sizeof general));
  }
  product_conv_row own{};
  std::snprintf(own.key, sizeof own.key, "%-22.22s%-6.6s%-6.6s ", "01WIDGET", "PACK", "EACH");
  own.method[0] = '*';
  own.factor = 6;
  EXPECT_TRUE(fixture::write_row(company.file("st/stunitp.m"), &own, sizeof own));
}

// A company with the unit rows, scripted with the keys when given.
struct UnitCompany {
  fixture::RunCompany company;
  UnitCompany(const std::string& tag, const std::string& keys = "") : company(unit_tables, tag) {
    write_unit_rows(company);
    if (!keys.empty()) company.script(keys);
  }
};

stock_rec widget() {
  stock_rec row{};
  std::memcpy(row.warehouse, "01", 2);
  std::snprintf(row.product, sizeof row.product, "%-20.20s", "WIDGET");
  std::snprintf(row.unit, sizeof row.unit, "EACH");
  return row;
}

}  // namespace

TEST(OrderUnits, unit_brackets) {
  struct Case {
    double quantity;
    int decimals;
    double multiple, lower, higher;
  } cases[] = {
      {18, 0, 12, 12, 24},
      {24, 0, 12, 24, 36},         // already a multiple: it is the lower
      {1.234, 2, 0, 1.23, 1.24},
      {5, 0, 12, 0, 12},           // below one multiple
      {0.36, 2, 0.12, 0.36, 0.48}, // a multiple in decimals, not in binary
      {1.15, 2, 0, 1.15, 1.16},
      {7.9, 0, 0, 7, 8},
  };
  for (const Case& c : cases) {
    double lower = -1, higher = -1;
    stock_qty_brackets(&lower, &higher, c.quantity, c.decimals, c.multiple);
    EXPECT_DOUBLE_EQ(lower, c.lower) << c.quantity << " m " << c.multiple;
    EXPECT_DOUBLE_EQ(higher, c.higher) << c.quantity << " m " << c.multiple;
  }
}

TEST(OrderUnits, IntPowerMultipliesOrDivides) {
  EXPECT_DOUBLE_EQ(int_power(10, 3), 1000);
  EXPECT_DOUBLE_EQ(int_power(10, -2), 0.01);
  EXPECT_DOUBLE_EQ(int_power(7, 0), 1);
  EXPECT_DOUBLE_EQ(int_power(-2, 3), -8);
}

TEST(OrderUnits, DecimalsAndConversionOfAnOrderUnit) {
  const UnitCompany units("order_unit_conversion");
  int decimals = 9;
  EXPECT_EQ(order_unit_decimals("KG", &decimals), -1);
  EXPECT_EQ(decimals, 3);
  EXPECT_EQ(order_unit_decimals("LITRE", &decimals), 0);
  EXPECT_EQ(decimals, 3);

  const stock_rec stock = widget();
  struct Case {
    const char* selling;
    const char* order;
    int found;
    double factor;
  } cases[] = {
      {"*EACH", "EACH", -1, 1},  // the selling unit's "*" is not part of it
      {"*value", "KG", -1, 1},
      {"EACH", "PACK", -1, 6},   // the product's own row
      {"EACH", "BOX", -1, 12},   // the general row
      {"EACH", "CASE", -1, 12},  // a general and a product row joined
      {"EACH", "KG", 0, 0},
  };
  for (const Case& c : cases) {
    double factor = 0;
    char op[2] = "";
    EXPECT_EQ(order_unit_conversion(&stock, c.selling, c.order, &factor, op), c.found) << c.order;
    if (!c.found) continue;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.order;
    EXPECT_STREQ(op, "*") << c.order;
  }
}

TEST(OrderUnits, EqualUnitsConvertWithoutTheTables) {
  const fixture::RunCompany company("", "order_unit_no_tables");
  const stock_rec stock = widget();
  double factor = 0;
  char op[2] = "";
  EXPECT_EQ(order_unit_conversion(&stock, "*BOX", "BOX", &factor, op), -1);
  EXPECT_DOUBLE_EQ(factor, 1);
}

// The order-unit window: 1.5 boxes (18 each, multiple 12) is between 12 and
// 24; F4 takes the lower, F8 the higher, F1 keeps 18. A quantity below one
// multiple takes the higher without asking. An unknown unit is refused.
TEST(OrderUnits, TheOrderUnitWindowKeepsTheStockQuantityOnItsMultiple) {
  struct Case {
    const char* keys;
    double expected;
    const char* text;
  } cases[] = {
      {"<UP>\n<CLEAR>BOX\n<CLEAR>1.5<F9>\n<F4>\n", 12, "12"},
      {"<UP>\n<CLEAR>BOX\n<CLEAR>1.5<F9>\n<F8>\n", 24, "24"},
      {"<UP>\n<CLEAR>BOX\n<CLEAR>1.5<F9>\n<F1>\n", 18, "18"},
      {"<CLEAR>5<F9>\n", 12, "12"},
      {"<UP>\n<CLEAR>LITRE\n<F9>\n<ENTER>\n<CLEAR>BOX\n<CLEAR>2<F9>\n", 24, "24"},
      {"<CLEAR>5<F1>\n", 7, "7"},
  };
  int run = 0;
  for (const Case& c : cases) {
    const UnitCompany units("mult_units_" + std::to_string(run++), c.keys);
    const stock_rec stock = widget();
    double selling = 7;
    const std::string text = op_mult_units(&stock, &selling, "EACH", 1, "*", 0, 0, 12);
    EXPECT_DOUBLE_EQ(selling, c.expected) << c.keys << units.company.capture();
    EXPECT_EQ(text.substr(0, text.find(' ')), c.text) << c.keys;
  }
}

// The selling unit "*value" converts at 1 with a multiple of 1 and starts at
// the blank order unit (line factor 12 and multiple 5 are not used); an order
// quantity as far from both brackets (1 CASE is 12 each, between 12 and 13,
// both 1 CASE at 0 decimals) takes the lower without asking. Until the unit
// is checked the order quantity shows 3 decimals.
TEST(OrderUnits, TheOrderUnitWindowByValueAndHalfWay) {
  struct Case {
    const char* selling_unit;
    double factor, multiple;
    const char* op;  // the line's operator: "*value" multiplies whatever it is
    const char* keys;
    double expected;
  } cases[] = {
      {"*value", 12, 5, "*", "BOX\n<CLEAR>2<F9>\n", 2},
      {"*value", 12, 5, "R", "BOX\n<CLEAR>2<F9>\n", 2},
      {"EACH", 1, 1, "*", "<UP>\n<CLEAR>CASE\n<CLEAR>1<F9>\n", 12},
  };
  int run = 0;
  for (const Case& c : cases) {
    const UnitCompany units("mult_units_edge_" + std::to_string(run++), c.keys);
    const stock_rec stock = widget();
    double selling = 7;
    const std::string text = op_mult_units(&stock, &selling, c.selling_unit, c.factor, c.op, 0, 0, c.multiple);
    const std::string screens = units.company.capture();
    EXPECT_DOUBLE_EQ(selling, c.expected) << c.selling_unit << screens;
    EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(int(c.expected))) << c.selling_unit;
    EXPECT_NE(screens.substr(0, screens.find("--- wait 2")).find("7.000"), std::string::npos) << screens;
  }
}

// The stock-quantity window refuses a quantity that is no whole multiple;
// the selling-unit window works in the product's own unit, or at factor 1
// without one.
TEST(OrderUnits, StockAndSellingUnitWindows) {
  {
    const UnitCompany units("stock_qty_entry", "<CLEAR>18<F9>\n<ENTER>\n<CLEAR>24<F9>\n");
    const stock_rec stock = widget();
    double selling = 1;
    const std::string text = stock_qty_entry(&stock, &selling, "BOX", 12, "*", 0, 0, 12);
    EXPECT_DOUBLE_EQ(selling, 2);
    EXPECT_EQ(text.substr(0, 2), "2 ");
    EXPECT_NE(units.company.capture().find("whole multiple"), std::string::npos);
  }
  struct Case {
    const char* unit;
    double factor, expected;
  } cases[] = {{"PACK", 6, 18}, {"", 6, 3}, {"PACK", 0, 3}};
  int run = 0;
  for (const Case& c : cases) {
    const UnitCompany units("selling_units_" + std::to_string(run++), "<CLEAR>3<F9>\n");
    stock_rec stock = widget();
    std::snprintf(stock.selling_unit, sizeof stock.selling_unit, "%s", c.unit);
    stock.selling_factor = c.factor;
    double quantity = 10;
    op_selling_units(&stock, &quantity, 0);
    EXPECT_DOUBLE_EQ(quantity, c.expected) << c.unit << c.factor;
    // Ten in stock is two packs of six, rounded up, when the window opens.
    if (c.expected == 18) {
      EXPECT_NE(units.company.capture().find("Selling quantity 2"), std::string::npos) << units.company.capture();
    }
  }
}
