// The units of an order line: decimals in both units, the check of the unit
// of sale against the stock unit and, for an existing line, the prices and
// quantities that follow the factor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/screen/screen_session.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "tools/order_contexts.h"
#include "tools/pricing_fixture.h"

namespace {

// Product P1 stocked in EACH (unit table: 2 decimals); BOX (1 decimal) holds
// 12 EACH; KG has no conversion to EACH. Quantities default to 4 decimals.
void unit_company(pricing_fixture::Company& company) {
  company.build();
  company.add_unit("EACH", 2);
  company.add_unit("BOX", 1);
  company.add_unit("KG", 3);
  company.add_conversion("BOX", "EACH", '*', 12);
}

struct UnitLine {
  OrderContexts contexts;
  stock_context stock{};

  UnitLine(int unit_mode, const char* unit, bool existing) {
    contexts.order.unit_mode = unit_mode;
    contexts.currency.stock_value_decimals = 2;
    contexts.currency.stock_qty_decimals = 4;
    contexts.line.reading = existing ? -1 : 0;
    std::snprintf(contexts.line.item_text + item_unit_offset, 18, "EACH");
    std::memcpy(stock.row.warehouse, "W1", 2);
    std::snprintf(stock.row.product, sizeof stock.row.product, "%-20.20s", "P1");
    std::snprintf(stock.row.unit, sizeof stock.row.unit, "EACH  ");
    std::snprintf(stock.key, sizeof stock.key, "W1%-20.20s", "P1");
    opdet_rec& row = contexts.line.line;
    std::snprintf(row.unit, sizeof row.unit, "%s", unit);
    std::strcpy(row.conv_operator, "/");
    row.conv_factor = 5;  // a pair the check must replace or leave alone
    row.list_price = 2.5;
    row.net_price = 2;
    row.cost = 1;
    row.unit_qty_ordered = 3;
    std::strcpy(row.abs_discount, " ");
  }
  int run() { return oi_line_units(&contexts.order, &contexts.line, &stock); }
  opdet_rec& row() { return contexts.line.line; }
};

}  // namespace

TEST(OiLineUnits, DecimalsAndTheUnitCheckByUnitMode) {
  pricing_fixture::Company company("oi_line_units_check");
  unit_company(company);
  struct Case {
    const char* what;
    int unit_mode;
    const char* unit;
    const char* qty_dec;
    int two_units;
    double factor;
    char op;
    int qty_decimals, qty2_decimals;
  } cases[] = {
      {"multiple units: BOX checked", 1, "BOX", "", 1, 12, '*', 2, 1},
      {"a leading star is ignored", 1, "*BOX", "", 1, 12, '*', 2, 1},
      {"the stock unit itself", 1, "EACH", "", 0, 5, '/', 2, 2},
      {"the stock unit with a star", 1, "*EACH", "", 0, 5, '/', 2, 2},
      {"a value line is never checked", 1, "*value", "", 0, 5, '/', 2, 4},
      {"own decimals win", 1, "BOX", "3", 1, 12, '*', 3, 1},
      {"units off: not checked", 0, "KG", "", 0, 5, '/', 4, 4},
      {"selling units: not checked", -1, "KG", "3", 0, 5, '/', 3, 4},
  };
  for (const Case& c : cases) {
    UnitLine line(c.unit_mode, c.unit, false);
    std::snprintf(line.row().qty_dec, sizeof line.row().qty_dec, "%s", c.qty_dec);
    EXPECT_EQ(line.run(), 1) << c.what;
    EXPECT_EQ(line.contexts.line.two_units, c.two_units) << c.what;
    EXPECT_DOUBLE_EQ(line.row().conv_factor, c.factor) << c.what;
    EXPECT_EQ(line.row().conv_operator[0], c.op) << c.what;
    EXPECT_EQ(line.contexts.currency.qty_decimals, c.qty_decimals) << c.what;
    EXPECT_EQ(line.contexts.currency.qty2_decimals, c.qty2_decimals) << c.what;
    char format[8];
    std::snprintf(format, sizeof format, "%%20.%df", c.qty2_decimals);
    EXPECT_STREQ(line.contexts.currency.qty2_format, format) << c.what;
  }
}

TEST(OiLineUnits, ANewLineLeavesItsUnitPricesAndQuantities) {
  pricing_fixture::Company company("oi_line_units_new");
  unit_company(company);
  UnitLine line(1, "BOX", false);
  line.row().unit_list_price = -1;
  ASSERT_EQ(line.run(), 1);
  EXPECT_DOUBLE_EQ(line.row().search_list_price, 2.5);
  EXPECT_DOUBLE_EQ(line.row().search_net_price, 2.5);  // both take the list price
  EXPECT_DOUBLE_EQ(line.row().unit_list_price, -1);
  EXPECT_DOUBLE_EQ(line.row().qty_ordered, 0);
  EXPECT_STREQ(line.row().alt_unit, "");
}

TEST(OiLineUnits, AnExistingLineFollowsTheFactor) {
  pricing_fixture::Company company("oi_line_units_existing");
  unit_company(company);
  company.add_conversion("EACH", "BOX", '/', 12);
  UnitLine line(1, "BOX", true);
  ASSERT_NE(line.run(), 0);
  EXPECT_DOUBLE_EQ(line.row().unit_list_price, 30);
  EXPECT_DOUBLE_EQ(line.row().unit_net_price, 24);
  EXPECT_DOUBLE_EQ(line.row().unit_cost, 12);
  EXPECT_DOUBLE_EQ(line.row().qty_ordered, 36);  // 3 BOX in EACH
  EXPECT_STREQ(line.row().alt_unit, "EACH");     // a blank pricing unit is the stock unit
  EXPECT_DOUBLE_EQ(line.row().alt_conv_factor, 12);
  EXPECT_EQ(line.row().alt_conv_operator[0], '/');
}

TEST(OiLineUnits, TheStockRowTakesTheLineDecimalsWhenAsked) {
  pricing_fixture::Company company("oi_line_units_copy");
  unit_company(company);
  for (const bool copy : {false, true}) {
    UnitLine line(0, "EACH", false);
    std::strcpy(line.row().qty_dec, "4");
    std::strcpy(line.stock.row.qty_decimals, "1");
    line.stock.line_kind = copy ? line_kind::copy_decimals : 0;
    line.run();
    EXPECT_STREQ(line.stock.row.qty_decimals, copy ? "4" : "1");
  }
}

// A missing conversion is offered for entry; abandoning it refuses the unit
// of sale (before an existing line's prices are touched) or the pricing unit.
TEST(OiLineUnits, AUnitWithoutConversionIsRefused) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("oi-line-units-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/keys.txt") << "<F1>\n<F1>\n";
  // Made here, so that this process removes it: the run below ends with _exit.
  pricing_fixture::Company company("oi_line_units_refused");
  unit_company(company);
  EXPECT_EXIT(
      {
        setapp("op", "order_entry", 10);
        std::string error;
        if (!screen_start({dir + "/keys.txt", dir + "/capture.txt"}, error)) _exit(9);
        UnitLine sold_in_kg(1, "KG", true);
        const bool sale_refused = sold_in_kg.run() == 0 && sold_in_kg.contexts.line.two_units == 1 &&
                                  sold_in_kg.row().unit_list_price == 0;
        UnitLine priced_in_kg(1, "BOX", true);
        std::strcpy(priced_in_kg.row().alt_unit, "KG");
        const bool pricing_refused = priced_in_kg.run() == 0;
        _exit(sale_refused && pricing_refused ? 0 : 7);
      },
      testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}
