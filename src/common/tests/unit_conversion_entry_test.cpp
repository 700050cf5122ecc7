// Entry of a missing conversion, and conversions of a product derived from
// its own rows and the general ones.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/common/units/product_conversion.h"
#include "src/common/units/unit_conversion.h"
#include "src/datafile/access/row_access.h"
#include "tools/other_process.h"
#include "tools/pricing_fixture.h"
#include "tools/test_rows.h"

namespace {

// The stored general row of a key, or a row with method '?' when missing.
unit_conv_rec stored(const char* key) {
  unit_conv_rec row{};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s", key);
  if (!FileRead(stunitc_file, 1, "D", 1, buffer, 0, &row, 0)) row.method[0] = '?';
  return row;
}

std::string start_script(pricing_fixture::Company& company, const char* keys) {
  const std::string script = company.path_of("stunitc") + ".keys";
  const std::string capture = company.path_of("stunitc") + ".capture";
  std::ofstream(script) << keys;
  std::string error;
  EXPECT_TRUE(screen_start({script, capture}, error)) << error;
  return capture;
}

TEST(ConversionEntry, EnteredConversionIsStoredBothWays) {
  const struct {
    const char* name;
    const char* keys;
    char method, reverse;
    double quantity, converted;
  } cases[] = {
      {"entry_mul", "12\n*\n<ENTER>\n<ENTER>\n<F9>\n", '*', '/', 2, 24},
      {"entry_div", "12\n/\n<ENTER>\n<ENTER>\n<F9>\n", '/', '*', 24, 2},
      {"entry_rec", "100\nR\n<ENTER>\n<ENTER>\n<F9>\n", 'R', 'R', 4, 25},
  };
  for (const auto& c : cases) {
    pricing_fixture::Company company(c.name);
    company.build({{"STCHECKDEC", "N"}});
    company.add_unit("EACH", 0);
    company.add_unit("BOX", 0);
    start_script(company, c.keys);
    unit_rec from = pricing_fixture::unit_row("BOX"), to = pricing_fixture::unit_row("EACH");
    unit_conv_rec conversion{};
    double converted = 0;
    EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", c.quantity, &conversion, "", 0,
                                &converted, 1),
              -1)
        << c.method;
    EXPECT_DOUBLE_EQ(converted, c.converted) << c.method;
    const unit_conv_rec forward = stored("BOX   EACH   ");
    const unit_conv_rec reverse = stored("EACH  BOX    ");
    EXPECT_EQ(forward.method[0], c.method);
    EXPECT_DOUBLE_EQ(forward.factor, c.method == 'R' ? 100 : 12);
    EXPECT_EQ(reverse.method[0], c.reverse) << c.method;
    EXPECT_DOUBLE_EQ(reverse.factor, forward.factor);
  }
}

TEST(ConversionEntry, RefusedEntriesGoBackAndAbandonStoresNothing) {
  pricing_fixture::Company company("entry_refused");
  company.build({{"STCHECKDEC", "N"}});
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  // A negative to-from break is refused; F1 then leaves the entry.
  const std::string capture =
      start_script(company, "12\n*\n<ENTER>\n-1<F9>\n<ENTER>\n<F1>\n");
  unit_rec from = pricing_fixture::unit_row("BOX"), to = pricing_fixture::unit_row("EACH");
  unit_conv_rec conversion{};
  double converted = -1;
  EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", 2, &conversion, "", 0,
                              &converted, 1),
            0);
  std::stringstream shown;
  shown << std::ifstream(capture).rdbuf();
  EXPECT_NE(shown.str().find("The to-from break may not be below 0"), std::string::npos)
      << shown.str();
  EXPECT_EQ(stored("BOX   EACH   ").method[0], '?');
  EXPECT_EQ(stored("EACH  BOX    ").method[0], '?');
}

// The conversion and its reverse stand together: with the reverse row held
// by another user past the bound neither is stored (the reverse already on
// file keeps its values), nobody is asked to press a key meanwhile, and the
// failure is told.
TEST(ConversionEntry, AConversionWhoseReverseIsHeldIsStoredNeitherWay) {
  pricing_fixture::Company company("entry_reverse_held");
  company.build({{"STCHECKDEC", "N"}});
  company.add_unit("EACH", 0);
  company.add_unit("BOX", 0);
  company.add_conversion("EACH", "BOX", '/', 10);
  // F9, then Enter for "already on file" and Enter for the failure.
  const std::string capture = start_script(company, "12\n*\n<ENTER>\n<ENTER>\n<F9>\n<ENTER>\n<ENTER>\n");
  unit_rec from = pricing_fixture::unit_row("BOX"), to = pricing_fixture::unit_row("EACH");
  unit_conv_rec conversion{};
  double converted = 0;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  fixture::while_row_held_elsewhere(company.path_of("stunitc"), "EACH  BOX    ", [&] {
    EXPECT_EQ(convert_qty_units(&from, &to, nullptr, nullptr, " ", 2, &conversion, "", 0, &converted, 1), -1);
  });
  unsetenv("CYCLOR_LOCKWAIT");
  EXPECT_EQ(stored("BOX   EACH   ").method[0], '?');
  EXPECT_EQ(stored("EACH  BOX    ").method[0], '/');
  EXPECT_DOUBLE_EQ(stored("EACH  BOX    ").factor, 10);
  std::stringstream shown;
  shown << std::ifstream(capture).rdbuf();
  EXPECT_NE(shown.str().find("Conversion EACH  BOX     could not be stored"), std::string::npos) << shown.str();
  EXPECT_EQ(shown.str().find("in use elsewhere"), std::string::npos) << shown.str();
}

void add_product_conversion(pricing_fixture::Company& company, const char* product,
                            const char* from, const char* to, char method, double factor) {
  product_conv_row row{};
  std::snprintf(row.key, sizeof row.key, "%-22.22s%-6.6s%-6.6s ", product, from, to);
  row.method[0] = method;
  row.factor = factor;
  pricing_fixture::write_row(company.path_of("stunitp"), &row, sizeof row);
}

TEST(ProductConversion, DerivedFromProductAndGeneralRows) {
  pricing_fixture::Company company("product_derived");
  company.build({{"STALTUNIT", "YES"}}, {"DA0326"});
  ASSERT_GE(dictionary::create_table("stunitp", company.path_of("stunitp").c_str()), 0);
  for (const char* code : {"EACH", "BOX", "CASE", "PALLET", "KG"}) company.add_unit(code, 0);
  // P1: a box holds 12 each (own row); a case holds 4 boxes (general).
  add_product_conversion(company, "P1", "BOX", "EACH", '*', 12);
  company.add_conversion("CASE", "BOX", '*', 4);
  company.add_conversion("EACH", "KG", '/', 2);
  company.add_conversion("PALLET", "CASE", '*', 10);
  // P2: its only own row is reciprocal: nothing can be derived through it.
  add_product_conversion(company, "P2", "KG", "BOX", 'R', 50);
  const struct {
    const char* product;
    const char* from;
    const char* to;
    int answer;
    char method;
    double factor;
  } cases[] = {
      {"P1", "BOX", "EACH", -1, '*', 12},     // entered
      {"P1", "BOX", "KG", -1, '*', 6},        // own row, then general: 12 / 2
      {"P1", "CASE", "EACH", -1, '*', 48},    // general, then own row
      {"P1", "CASE", "KG", -1, '*', 24},     // general, own row, general
      {"P1", "PALLET", "KG", 0, ' ', 0},      // no general row from pallet to box
      {"P2", "KG", "CASE", 0, ' ', 0},        // a reciprocal step joins nothing
  };
  for (const auto& c : cases) {
    unit_conv_rec conversion{};
    EXPECT_EQ(product_conversion(c.product, c.from, c.to, " ", &conversion), c.answer)
        << c.product << " " << c.from << " " << c.to;
    if (c.answer == 0) continue;
    EXPECT_EQ(conversion.method[0], c.method) << c.from << " " << c.to;
    EXPECT_DOUBLE_EQ(conversion.factor, c.factor) << c.from << " " << c.to;
  }
}

// A product's own conversion that cannot be read is not missing: the general
// factor (10) would stand in for the product's (12), a missing general row
// would have the operator asked for one, and a unit that cannot be read
// would be refused as unknown. The run ends instead.
TEST(ProductConversion, AnUnreadableConversionEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* table : {"stunitp", "stunitc", "stunitd"}) {
    EXPECT_EXIT(
        {
          pricing_fixture::Company company((std::string("unreadable_") + table).c_str());
          company.build({{"STALTUNIT", "YES"}, {"STCHECKDEC", "N"}}, {"DA0326", "DA0514"});
          if (dictionary::create_table("stunitp", company.path_of("stunitp").c_str()) < 0) std::exit(3);
          company.add_unit("EACH", 0);
          company.add_unit("BOX", 0);
          add_product_conversion(company, "P1", "BOX", "EACH", '*', 12);
          company.add_conversion("BOX", "EACH", '*', 10);
          // The box alone is damaged among the units.
          const std::string condition = std::string(table) == "stunitd" ? "WHERE substr(CAST(k1 AS TEXT), 1, 3) = 'BOX'" : "";
          if (fixture::damage_rows(company.path_of(table), condition) != 1) std::exit(3);
          unit_rec from = pricing_fixture::unit_row("BOX");
          unit_rec to = pricing_fixture::unit_row("EACH");
          unit_conv_rec conversion{};
          double converted = 0;
          const int answer = convert_qty_units(&from, &to, nullptr, nullptr, " ", 2, &conversion,
                                               std::string(table) == "stunitp" ? "P1" : "P2", 99, &converted, 0);
          std::exit(answer == -1 ? 0 : 2);
        },
        testing::ExitedWithCode(1), "cannot be read")
        << table;
  }
}

}  // namespace
