// The order load prices the components of a bundle priced by its components
// ("b") through the discount schemes of the charge engine: the real program
// run on the demonstration company with such a bundle, item DA0514 and a
// scheme of 10 % off every line of warehouse 01.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dbi.h"
#include "platform/globals/status.h"
#include "src/charges/tests/scheme_company.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/recurring_company.h"
#include "tools/test_company.h"

namespace {

// The demonstration company with the monthly template's bundle line KIT (3,
// made 6 by the multiplier 2) of 2 BOLT and 1 NUT at 3.00, of the bundle
// type given, and the charge tables of one scheme.
std::string company_text(const char* bundle_type) {
  std::string text = fixture::demo_company_text();
  auto insert_before = [&](const std::string& anchor, const std::string& rows) {
    const std::size_t at = text.find(anchor);
    EXPECT_NE(at, std::string::npos) << anchor;
    if (at != std::string::npos) text.insert(at, rows);
  };
  insert_before("\ntable opdetpr.m", R"(
row
  0 "STD001       3"
  16 "P"
  18 "01"
  22 "KIT"
  66 "EACH"
  78 " "
  202 3.0
  226 20.0
  234 20.0
  250 60.0
  441 "*"
  467 1.0
  507 3.0
  531 20.0
  539 20.0
  700 "V20"
)");
  auto stock = [](const char* product, const char* type) {
    return std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n  description \"" + product +
           "\"\n  unit \"EACH\"\n  qty_decimals \"\"\n  qty_in_stock 100.0\n  selling_price 3.0\n"
           "  average_cost 1.5\n  product_tax_class \"STD\"\n  stock_type \"" + type + "\"\n";
  };
  insert_before("\ntable stmem.m", "\n" + stock("KIT", bundle_type) + stock("BOLT", "") + stock("NUT", ""));
  auto assembly = [](const char* slot, const char* component, const char* quantity) {
    return std::string("row\n  assembly_key \"01KIT                 ") + slot + "0000001\"\n  component \"01" +
           component + "\"\n  unit \"EACH\"\n  component_type \"P\"\n  description \"" + component +
           " part\"\n  qty_per_bundle " + quantity + "\n";
  };
  scheme_company::Tables charges = scheme_company::order_tables({});
  charges.erase("ophead.m");
  charges.erase("opdet.m");
  scheme_company::add_scheme(charges, {});
  charges["cgrepos.m"];
  charges["cerate.m"];
  charges["opdeth.m"];
  return text + "\ntable bmassd.m\n" + assembly("001", "BOLT", "2.0") +
         assembly("002", "NUT", "1.0") + scheme_company::fixture_text(charges);
}

struct Load {
  fixture::TestCompany company;
  ProgramRun run;
  explicit Load(const char* bundle_type) : company(company_text(bundle_type), "load-bundle-discounts") {
    std::ofstream(company.file("features")) << "DA0514\n";
    run = run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  }
  opdet_rec line(int number) const {
    opdet_rec found{};
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
    const std::string key = opdet_key("000101", number);
    EXPECT_GE(dbi_read(handle, readmode::exact, const_cast<char*>(key.c_str()), 1, lockflag::none, &found,
                       sizeof found),
              0)
        << key;
    dbi_close(handle, 0);
    return found;
  }
};

}  // namespace

TEST(OrderLoadDiscounts, ComponentsOfABundlePricedByItsComponentsTakeTheSchemeDiscount) {
  const struct {
    const char* bundle_type;
    double net_price;  // of each component
  } cases[] = {
      {"b", 2.70},  // 3.00 less 10 %
      {"B", 3.00},  // priced as a whole: its components are not discounted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle_type);
    const Load load(c.bundle_type);
    ASSERT_EQ(load.run.status, 0) << load.run.output;
    const opdet_rec kit = load.line(3), bolt = load.line(4), nut = load.line(5);
    EXPECT_EQ(kit.line_type[0], c.bundle_type[0]);
    EXPECT_EQ(std::string(bolt.product, 4), "BOLT");
    EXPECT_EQ(std::string(bolt.bundle_link, 5), std::string(c.bundle_type) + "   3");
    EXPECT_DOUBLE_EQ(bolt.qty_ordered, 12);
    EXPECT_DOUBLE_EQ(nut.qty_ordered, 6);
    EXPECT_DOUBLE_EQ(bolt.list_price, 3);
    EXPECT_NEAR(bolt.net_price, c.net_price, 1e-9);
    EXPECT_NEAR(nut.net_price, c.net_price, 1e-9);
    EXPECT_NEAR(bolt.value, 12 * c.net_price, 1e-9);
    EXPECT_NEAR(nut.value, 6 * c.net_price, 1e-9);
  }
}
