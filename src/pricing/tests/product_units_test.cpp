// A product's units: factors between them (own selling and purchase factors
// or the general table), the unit for a use, the check of a line unit and of
// a despatch quantity in packs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/pricing/units/line_units.h"
#include "src/pricing/units/product_units.h"
#include "tools/pricing_fixture.h"

namespace {

// Product P1 in warehouse W1, stocked in EACH (0 decimals), sold in BOX of
// 12 and bought in CASE of 48, despatched in PACK.
stock_rec product() {
  stock_rec row{};
  std::memcpy(row.warehouse, "W1", 2);
  std::snprintf(row.product, sizeof row.product, "%-20.20s", "P1");
  std::snprintf(row.unit, sizeof row.unit, "EACH  ");
  std::snprintf(row.qty_decimals, sizeof row.qty_decimals, "0");
  std::snprintf(row.selling_unit, sizeof row.selling_unit, "BOX   ");
  std::snprintf(row.purchase_unit, sizeof row.purchase_unit, "CASE  ");
  std::snprintf(row.despatch_unit, sizeof row.despatch_unit, "PACK  ");
  row.selling_factor = 12;
  row.purchase_factor = 48;
  return row;
}

const char* kStockKey = "W1P1                  ";

void units(pricing_fixture::Company& company) {
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_unit("CASE", 0);
  company.add_unit("PACK", 1);
  company.add_unit("KG", 3);
}

// A general conversion with its two break values.
void conversion(pricing_fixture::Company& company, const char* from, const char* to, char method,
                double factor, double first_break, double pack_size) {
  unit_conv_rec row{};
  std::snprintf(row.key, sizeof row.key, "%-6.6s%-6.6s ", from, to);
  row.method[0] = method;
  row.factor = factor;
  row.from_to_break = first_break;
  row.to_from_break = pack_size;
  pricing_fixture::write_row(company.path_of("stunitc"), &row, sizeof row);
}

TEST(UnitConversionFactor, OwnFactorsBeforeTheGeneralTable) {
  pricing_fixture::Company company("factor_own");
  company.build({{"STPRODCONV", "YES"}});
  units(company);
  conversion(company, "BOX", "EACH", '*', 10, 0, 0);  // the general table says 10
  const stock_rec stock = product();
  const struct {
    const char *a, *b;
    int kind, flags;
    double factor;
    char op;
  } cases[] = {
      {"BOX", "EACH", 1, 2, 12, '*'},   // the selling factor multiplies
      {"EACH", "BOX", 1, 2, 12, '/'},   // and is inverted the other way
      {"CASE", "EACH", 2, 2, 48, '/'},  // the purchase factor divides
      {"EACH", "CASE", 2, 2, 48, '*'},
      {"CASE", "EACH", 0, 2, 48, '/'},  // any other kind: purchase unit first
      {"*BOX", "EACH", 1, 2, 12, '*'},  // a leading star is the same unit
      {"BOX", "*value", 1, 2, 1, '*'},
      {"", "EACH", 1, 2, 1, '*'},       // blank unit A is the stock unit
      {"BOX", "EACH", 2, 2, 10, '*'},   // BOX is not the purchase unit
      {"BOX", "EACH", 1, 0, 10, '*'},   // own factors only with flag 2
  };
  for (const auto& c : cases) {
    double factor = 0;
    char op[2] = "?";
    EXPECT_NE(unit_conversion_factor(kStockKey, c.a, "EACH", c.b, &factor, op, 1, "*", &stock,
                                     c.kind, c.flags),
              0)
        << c.a << ">" << c.b;
    EXPECT_DOUBLE_EQ(factor, c.factor) << c.a << ">" << c.b << " kind " << c.kind;
    EXPECT_EQ(op[0], c.op) << c.a << ">" << c.b << " kind " << c.kind;
  }
}

TEST(UnitConversionFactor, FactorOfOneOrSwitchOffLeavesTheGeneralTable) {
  pricing_fixture::Company company("factor_general");
  company.build({{"STPRODCONV", "NO"}});
  units(company);
  conversion(company, "BOX", "EACH", '*', 10, 0, 0);
  stock_rec stock = product();
  double factor = 0;
  char op[2] = "?";
  // The switch is off: the general row decides.
  EXPECT_NE(unit_conversion_factor(kStockKey, "BOX", "EACH", "EACH", &factor, op, 1, "*", &stock, 1, 2), 0);
  EXPECT_DOUBLE_EQ(factor, 10);
  EXPECT_FALSE(product_own_factor(&stock, 0, "PACK  ", nullptr));
  stock.selling_factor = 1;  // a factor of 1 is no conversion
  EXPECT_FALSE(product_own_factor(&stock, 1, "BOX   ", nullptr));
  stock.selling_factor = 0;
  EXPECT_FALSE(product_own_factor(&stock, 1, "BOX   ", nullptr));
  unit_conv_rec own{};
  own.from_to_break = own.to_from_break = 5;
  EXPECT_TRUE(product_own_factor(&stock, 2, "CASE  ", &own));
  EXPECT_DOUBLE_EQ(own.factor, 48);
  EXPECT_EQ(own.method[0], '/');
  EXPECT_DOUBLE_EQ(own.from_to_break, 0);
  EXPECT_DOUBLE_EQ(own.to_from_break, 0);
}

TEST(ProductUnit, UnitForTheKindWithFallbacks) {
  pricing_fixture::Company company("product_unit");
  company.build({{"STUNITDEF", "LITRE"}});
  stock_rec stock = product();
  char unit[7];
  const struct {
    int kind;
    const char* expected;
  } cases[] = {{1, "BOX   "}, {2, "CASE  "}, {0, "EACH  "}, {3, "EACH  "}};
  for (const auto& c : cases) {
    product_unit(unit, &stock, c.kind);
    EXPECT_STREQ(unit, c.expected) << c.kind;
  }
  std::snprintf(stock.selling_unit, sizeof stock.selling_unit, "      ");
  product_unit(unit, &stock, 1);
  EXPECT_STREQ(unit, "EACH  ");
  std::snprintf(stock.unit, sizeof stock.unit, "      ");
  product_unit(unit, &stock, 1);
  EXPECT_STREQ(unit, "LITRE ");  // the default unit
}

struct CheckedUnit {
  int valid;
  std::string unit, decimals;
  double factor;
  char op;
  double extra, pack;
};

CheckedUnit check(const char* stock_key, const stock_rec* stock, const char* unit, int kind,
                  int flags, int checked = 1, int mode = 0, double factor = 7, char op = '/') {
  CheckedUnit out{};
  char unit_buffer[7], decimals[2] = "?", op_buffer[2] = {op, 0};
  std::snprintf(unit_buffer, sizeof unit_buffer, "%s", unit);
  out.extra = out.pack = -1;
  out.valid = line_unit_check(stock_key, stock, unit_buffer, decimals, kind, op_buffer, &factor,
                              checked, 2, 0, &out.extra, &out.pack, flags, mode);
  out.unit = unit_buffer;
  out.decimals = decimals;
  out.factor = factor;
  out.op = op_buffer[0];
  return out;
}

TEST(LineUnitCheck, UnitsOfALine) {
  pricing_fixture::Company company("line_unit");
  company.build({{"STPRODCONV", "YES"}, {"STUNITDEF", "KG"}});
  units(company);
  conversion(company, "PACK", "EACH", '*', 6, 2, 24);
  stock_rec stock = product();
  std::snprintf(stock.qty_decimals, sizeof stock.qty_decimals, "1");

  // The stock unit itself takes the stock row's decimals.
  CheckedUnit c = check(kStockKey, &stock, "EACH  ", 1, 2);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.decimals, "1");
  EXPECT_DOUBLE_EQ(c.factor, 1);
  EXPECT_EQ(c.op, '*');
  // A blank unit becomes the product's selling unit, priced by its own factor.
  c = check(kStockKey, &stock, "", 1, 2);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.unit, "BOX   ");
  EXPECT_DOUBLE_EQ(c.factor, 12);
  EXPECT_EQ(c.op, '*');
  EXPECT_DOUBLE_EQ(c.pack, 0);
  // Without flag 2 a blank unit is the stock unit.
  c = check(kStockKey, &stock, "", 1, 0);
  EXPECT_EQ(c.unit, "EACH  ");
  // A general conversion brings its two break values.
  c = check(kStockKey, &stock, "PACK  ", 1, 2);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.decimals, "1");
  EXPECT_DOUBLE_EQ(c.factor, 6);
  EXPECT_DOUBLE_EQ(c.extra, 2);
  EXPECT_DOUBLE_EQ(c.pack, 24);
  // A unit not on file is refused and the caller's pair stands.
  c = check(kStockKey, &stock, "GROSS ", 1, 2);
  EXPECT_EQ(c.valid, 0);
  EXPECT_DOUBLE_EQ(c.factor, 7);
  EXPECT_EQ(c.op, '/');
  // Without a stock row only the unit table is asked.
  c = check("", nullptr, "KG    ", 1, 2);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.decimals, "3");
  EXPECT_EQ(check("", nullptr, "GROSS ", 1, 2).valid, 0);
  // Without a stock key a blank unit stays blank and passes.
  c = check("", nullptr, "", 1, 2);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.unit, "");
  // Unchecked: only the stock unit's decimals are taken.
  c = check(kStockKey, &stock, "EACH  ", 1, 2, 0);
  EXPECT_EQ(c.valid, 1);
  EXPECT_EQ(c.decimals, "1");
  c = check(kStockKey, &stock, "PACK  ", 1, 2, 0);
  EXPECT_EQ(c.decimals, "2");  // the default decimals
  // Mode -2 starts from the caller's pair; a product without a stock unit
  // needs no conversion.
  std::snprintf(stock.unit, sizeof stock.unit, "      ");
  c = check(kStockKey, &stock, "PACK  ", 1, 2, 1, -2, 3, '/');
  EXPECT_EQ(c.valid, 1);
  EXPECT_DOUBLE_EQ(c.factor, 3);
  EXPECT_EQ(c.op, '/');
  c = check(kStockKey, &stock, "PACK  ", 1, 2, 1, 0, 3, '/');
  EXPECT_DOUBLE_EQ(c.factor, 1);
  EXPECT_EQ(c.op, '*');
}

// Despatch of stock quantities in packs of 12 each (the pack of 0 decimals).
void despatch_company(pricing_fixture::Company& company, const char* setting) {
  company.build({{"OPCHKDESP", setting}, {"STQTYDEC", "0"}});
  units(company);
  company.add_unit("DOZ", 0);
  conversion(company, "DOZ", "EACH", '*', 12, 0, 12);
  company.add_unit("TRAY", 0);
  conversion(company, "TRAY", "EACH", '*', 8, 0, 0);
}

struct Despatch {
  int accepted;
  double quantity;
  int decimals;
};

Despatch despatch(double quantity, const char* unit, int quiet = -1) {
  stock_rec stock = product();
  std::snprintf(stock.despatch_unit, sizeof stock.despatch_unit, "%-6.6s", unit);
  Despatch out{};
  out.accepted = despatch_conversion_check(quantity, &out.quantity, &out.decimals, quiet, &stock);
  return out;
}

struct DespatchCase {
  double quantity;
  const char* unit;
  int accepted;
  double converted;
  int decimals;
};

// The system keys are read from the first company of a process: one
// setting per test.
void expect_despatch(const char* name, const char* setting,
                     std::initializer_list<DespatchCase> cases) {
  pricing_fixture::Company company(name);
  despatch_company(company, setting);
  for (const auto& c : cases) {
    const Despatch d = despatch(c.quantity, c.unit);
    EXPECT_EQ(d.accepted, c.accepted) << setting << " " << c.quantity << " " << c.unit;
    EXPECT_DOUBLE_EQ(d.quantity, c.converted) << setting << " " << c.quantity << " " << c.unit;
    EXPECT_EQ(d.decimals, c.decimals) << setting << " " << c.quantity << " " << c.unit;
  }
}

TEST(DespatchConversionCheck, BlankSettingAcceptsWholePacks) {
  expect_despatch("desp_blank", " ",
                  {{24, "DOZ", 1, 2, 0},
                   {30, "DOZ", 0, 30, 0},  // not whole packs of 12
                   {21, "TRAY", 1, 3, 0},  // 3 trays are 24, not 21: accepted all the same
                   {7, "", 1, 7, 0}});     // no despatch unit: the stock unit
}

TEST(DespatchConversionCheck, SettingFRefusesInexactConversions) {
  expect_despatch("desp_f", "F", {{24, "DOZ", 1, 2, 0}, {30, "DOZ", 0, 30, 0}, {21, "TRAY", 0, 21, 0}});
}

TEST(DespatchConversionCheck, SettingWQuietlyAccepts) {
  expect_despatch("desp_w", "W", {{30, "DOZ", 0, 30, 0}, {21, "TRAY", 1, 3, 0}});
}

TEST(DespatchConversionCheck, WarningAsksTheOperator) {
  const struct {
    const char* name;
    const char* keys;
    int accepted;
    double converted;
  } cases[] = {{"desp_warn_yes", "<F9>\n", 1, 3}, {"desp_warn_no", "<F1>\n<ENTER>\n", 0, 21}};
  for (const auto& c : cases) {
    pricing_fixture::Company company(c.name);
    despatch_company(company, "W");
    const std::string capture = pricing_fixture::start_screen(company, "stunitd", c.keys);
    const Despatch d = despatch(21, "TRAY", 0);
    EXPECT_EQ(d.accepted, c.accepted) << c.name;
    EXPECT_DOUBLE_EQ(d.quantity, c.converted) << c.name;
    const std::string shown = pricing_fixture::file_text(capture);
    EXPECT_NE(shown.find("The despatch quantity does not convert back exactly"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("cannot be despatched in whole packs") != std::string::npos, !c.accepted)
        << shown;
  }
}

}  // namespace
