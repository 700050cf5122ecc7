// Unit look-up and quantity conversion between units.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/common/units/unit_conversion.h"
#include "tools/pricing_fixture.h"

namespace {

// Checks quantity conversion and unit look-up against small companies, each built with just the
// settings, units and conversions its test needs. Units and conversion rows must be added before
// the call that reads them. convert_qty_units answers -1 when it converted and 0 when it could
// not, while unit_lookup answers 1 for success. The last argument of convert_qty_units says
// whether an operator is there to be asked or told.
TEST(ConvertQtyUnits, SameUnitReadsNoTable) {
  pricing_fixture::Company company("same_unit");
  company.build();
  std::filesystem::remove(company.path_of("stunitc"));  // a read would fail
  unit_rec from = pricing_fixture::unit_row("EACH"), to = pricing_fixture::unit_row("EACH");
  unit_conv_rec conversion{};
  double converted = 0;
  EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", 7, &conversion, "", 0, &converted, 1), -1);
  EXPECT_DOUBLE_EQ(converted, 7);
  EXPECT_DOUBLE_EQ(conversion.factor, 1);
  EXPECT_EQ(conversion.method[0], '*');
}

// A '/' row divides by its factor, 24 / 12 = 2; an 'R' row divides the factor by the quantity, 100
// / 4 = 25.
TEST(ConvertQtyUnits, GeneralRowsByMethod) {
  pricing_fixture::Company company("general_rows");
  company.build({}, {"DA0514"});  // a call without an operator does not ask
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_unit("KG", 2);
  company.add_conversion("EACH", "BOX", '/', 12);
  company.add_conversion("KG", "BOX", 'R', 100);
  const struct {
    const char* from;
    double quantity, converted;
  } cases[] = {{"EACH", 24, 2}, {"KG", 4, 25}};
  for (const auto& c : cases) {
    unit_rec from = pricing_fixture::unit_row(c.from), to = pricing_fixture::unit_row("BOX");
    unit_conv_rec conversion{};
    double converted = 0;
    EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", c.quantity, &conversion, "", 0,
                                &converted, 0),
              -1)
        << c.from;
    EXPECT_DOUBLE_EQ(converted, c.converted) << c.from;
  }
  // Only KG to BOX is on file. The row is not turned round for the opposite direction, so the call
  // answers 0.
  unit_rec from = pricing_fixture::unit_row("BOX"), to = pricing_fixture::unit_row("KG");  // no row, no operator: not converted
  unit_conv_rec conversion{};
  double converted = -1;
  EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", 1, &conversion, "", 99, &converted, 0), 0);
}

// One KG would give exactly 12 boxes, yet the call is refused: KG has two decimals and BOX none,
// and 0.01 KG would be 0.12 of a box. The result stays 0.
TEST(ConvertQtyUnits, DecimalsCheckRefusesRounding) {
  pricing_fixture::Company company("decimals_check");
  company.build({{"STCHECKDEC", "Y"}});
  company.add_unit("KG", 2);
  company.add_unit("BOX", 0);
  company.add_conversion("KG", "BOX", '*', 12);
  const std::string script = company.path_of("stunitc") + ".keys";
  const std::string capture = company.path_of("stunitc") + ".capture";
  // The refusal is shown on the screen and needs a key, so the script must exist before the
  // session starts.
  std::ofstream(script) << "<ENTER>\n";
  std::string error;
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  unit_rec from = pricing_fixture::unit_row("KG"), to = pricing_fixture::unit_row("BOX");
  unit_conv_rec conversion{};
  double converted = 0;
  EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", 1, &conversion, "", 0, &converted, 1), 0);
  EXPECT_DOUBLE_EQ(converted, 0);
  std::stringstream shown;
  shown << std::ifstream(capture).rdbuf();
  EXPECT_NE(shown.str().find("cannot be converted without rounding"), std::string::npos) << shown.str();
}

TEST(UnitLookup, DecimalsAndFormats) {
  pricing_fixture::Company company("unit_lookup");
  company.build({{"STQTYDEC", "3"}});
  company.add_unit("KG", 2);
  unit_rec row{};
  char format[16], mask[16];
  int decimals = -1;
  EXPECT_EQ(unit_lookup("KG", &row, nullptr, format, mask, &decimals), 1);
  EXPECT_EQ(decimals, 2);
  EXPECT_STREQ(format, "%-20.2f");
  EXPECT_STREQ(mask, "N20.2f");
  // An empty unit is no failure: the decimals come from the STQTYDEC setting, here 3.
  EXPECT_EQ(unit_lookup("", &row, nullptr, format, mask, &decimals), 1);
  EXPECT_EQ(decimals, 3);
  // An unknown unit answers 0 but still sets the decimals, taken from the text "1" passed in and
  // not from the setting.
  EXPECT_EQ(unit_lookup("LITRE", &row, "1", format, mask, &decimals), 0);
  EXPECT_EQ(decimals, 1);
  char text[2];
  // The leading star is skipped and KG's own 2 decimals are found. "*value" names no unit on file,
  // so the last argument, 4, is used.
  EXPECT_EQ(unit_decimals(1, "*KG", text, nullptr, 4), 2);
  EXPECT_STREQ(text, "2");
  EXPECT_EQ(unit_decimals(1, "*value", text, nullptr, 4), 4);
  // With 0 as the first argument KG's row is not used, and the text "5" goes before the fallback
  // 4.
  EXPECT_EQ(unit_decimals(0, "KG", text, "5", 4), 5);
}

// A missing description is an empty text in each case: unit not on file, no unit given, or a first
// argument of 0 even though BOX has one.
TEST(UnitLookup, PricingUnitDescription) {
  pricing_fixture::Company company("pricing_unit_desc");
  company.build({{"STQTYDEC", "3"}});
  company.add_unit("BOX", 0, "Box of ten");
  EXPECT_EQ(pricing_unit_description(1, "BOX"), "Box of ten");
  EXPECT_EQ(pricing_unit_description(1, "LITRE"), "") << "not on file";
  EXPECT_EQ(pricing_unit_description(1, ""), "");
  EXPECT_EQ(pricing_unit_description(0, "BOX"), "") << "without units by unit";
}

}  // namespace
