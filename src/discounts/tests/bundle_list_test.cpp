// The explosion list of a bundle on a small company: dated versions,
// alternatives, nested bundles, self-inclusion and missing components.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/screen/screen_session.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_list.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/pricing/tests/supplier_cost_fixture.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_company.h"
#include "tools/stored_tables.h"

namespace {

// Each row has 10 in stock with 4 allocated, so a component has 6 free at a cost of 2, the figures
// the nested-bundle test expects. The tests pass "B" or "b" as the type for products that are
// themselves bundles.
std::string stock_row(const char* product, const char* type = "") {
  return std::string("row\n warehouse \"01\"\n product \"") + product + "\"\n unit \"EACH\"\n qty_in_stock 10.0\n" +
         " allocated_qty 4.0\n average_cost 2.0\n stock_type \"" + type + "\"\n";
}

// An assembly row: bundle, slot, alternative, date, component, quantity.
std::string assembly(const char* bundle, const char* slot, char alternative, long date, const char* component,
                     double quantity, const char* type = "P") {
  char key[40];
  // The key is fixed width: two characters of warehouse, 20 of bundle, 3 of slot, 1 of alternative
  // and the date, 32 in total for a six-digit date. The precision on the date pads it with leading
  // zeros, so date 1 becomes 000001 and the versions of a slot sort by date as text.
  std::snprintf(key, sizeof key, "01%-20.20s%-3.3s%c%-6.6ld", bundle, slot, alternative, date);
  char text[256];
  std::snprintf(text, sizeof text,
                "row\n assembly_key \"%s\"\n component \"01%s\"\n unit \"EACH\"\n component_type \"%s\"\n"
                " description \"%s\"\n qty_per_bundle %.3f\n",
                key, component, type, component, quantity);
  return text;
}

// Holds a company on disk and makes its directory the current one, because the system rows name
// the table directories st/, op/ and bm/ by relative path. The object must outlive the calls that
// open those tables.
class BundleCompany {
 public:
  explicit BundleCompany(const std::string& rows, const char* tag)
      : company_(std::string("system STFILESDD \"st/\"\nsystem OPFILESDD \"op/\"\nsystem BMFILESDD \"bm/\"\n"
                             "system STQTYDEC \"2\"\ntable opserv.m\n") + rows,
                 tag),
        old_(std::filesystem::current_path()) {
    std::filesystem::current_path(company_.path());
  }
  std::string path(const char* name) const { return company_.path() + "/" + name; }
  ~BundleCompany() {
    // Files are closed and the former directory restored in the destructor body, which runs before
    // company_ itself is destroyed.
    FileCloseAll();
    std::filesystem::current_path(old_);
  }

 private:
  fixture::TestCompany company_;
  std::filesystem::path old_;
};

std::string components(const bundle_list& list) {
  std::string names;
  // Drops the two warehouse characters and the padding. For "01KIT" followed by blanks the last
  // non-blank is at index 4, so the length is 4 - 1 = 3 and "KIT" is left.
  for (const bundle_node& node : list) names += node.component.substr(2, node.component.find_last_not_of(' ') - 1) + ";";
  return names;
}

}  // namespace

// One slot has three versions, and the latest one dated on or before the bundle date is used, its
// own start day included: 01/06/24 already gives MID. A date before the first version, or a blank
// one, falls back to the earliest row, OLD.
TEST(BundleList, TheVersionValidAtTheBundleDateIsUsed) {
  const long d1 = datchk("01/01/24"), d2 = datchk("01/06/24"), d3 = datchk("01/01/25");
  const BundleCompany company("table stock.m\n" + stock_row("KIT", "B") + stock_row("OLD") + stock_row("MID") +
                                  stock_row("NEW") + "table bmassd.m\n" + assembly("KIT", "001", '0', d1, "OLD", 1) +
                                  assembly("KIT", "001", '0', d2, "MID", 1) + assembly("KIT", "001", '0', d3, "NEW", 1),
                              "bundle-dated");
  struct Case {
    const char* date;
    const char* expected;
  } cases[] = {
      {"15/08/24", "MID;"}, {"01/06/24", "MID;"}, {"02/01/25", "NEW;"}, {"31/12/23", "OLD;"}, {"", "OLD;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    // The date is not an argument of the build, so it has to be set before each call.
    bundle_date(c.date);
    bundle_list list;
    ASSERT_EQ(bundle_build_list("01KIT", list, 1, nullptr), 1);
    EXPECT_EQ(components(list), c.expected);
  }
}

// SUB is replaced in the list by its own component, which takes its place ahead of NUT. Three kits
// of 2 SUB give a multiplier of 6, and 6 x 1.5 = 9 BOLT; NUT needs 3 x 4 = 12.
TEST(BundleList, NestedBundlesAreFlattenedWithTheirQuantities) {
  const BundleCompany company("table stock.m\n" + stock_row("KIT", "B") + stock_row("SUB", "b") + stock_row("BOLT") +
                                  stock_row("NUT") + "table bmassd.m\n" + assembly("KIT", "001", '0', 1, "SUB", 2) +
                                  assembly("KIT", "002", '0', 1, "NUT", 4) + assembly("SUB", "001", '0', 1, "BOLT", 1.5),
                              "bundle-nested");
  bundle_date("01/01/25");
  bundle_list list;
  ASSERT_EQ(bundle_build_list("01KIT", list, 3, nullptr), 2);
  EXPECT_EQ(components(list), "BOLT;NUT;");
  EXPECT_DOUBLE_EQ(list[0].multiplier, 6);
  EXPECT_DOUBLE_EQ(list[0].required, 9);
  EXPECT_DOUBLE_EQ(list[1].required, 12);
  EXPECT_DOUBLE_EQ(list[1].free_stock, 6);
  EXPECT_DOUBLE_EQ(list[1].unit_cost, 2);
}

// Alternative '0' is the main row of a slot. Slot 002 has no such row, only a '1', and its ONLYALT
// still enters the list, so a slot is not lost for want of a main row.
TEST(BundleList, OnlyTheMainRowOfASlotEntersTheList) {
  const BundleCompany company("table stock.m\n" + stock_row("KIT", "B") + stock_row("MAIN") + stock_row("ALT") +
                                  stock_row("ONLYALT") + "table bmassd.m\n" + assembly("KIT", "001", '0', 1, "MAIN", 1) +
                                  assembly("KIT", "001", '1', 1, "ALT", 1) + assembly("KIT", "002", '1', 1, "ONLYALT", 1),
                              "bundle-alternatives");
  bundle_date("01/01/25");
  bundle_list list;
  ASSERT_EQ(bundle_build_list("01KIT", list, 1, nullptr), 2);
  EXPECT_EQ(components(list), "MAIN;ONLYALT;");
  EXPECT_TRUE(list[0].has_alternatives);
}

// LOOP reaches itself through INNER, GAP names a product without a stock row, and SERV has a
// component of type "S" while the service table is empty. NONE has no assembly rows: that returns
// 0 without being an error.
TEST(BundleList, RefusedBundlesLeaveAnEmptyList) {
  const BundleCompany company(
      "table stock.m\n" + stock_row("LOOP", "B") + stock_row("INNER", "B") + stock_row("GAP", "B") +
          stock_row("SERV", "B") + "table bmassd.m\n" + assembly("LOOP", "001", '0', 1, "INNER", 1) +
          assembly("INNER", "001", '0', 1, "LOOP", 1) + assembly("GAP", "001", '0', 1, "NOWHERE", 1) +
          assembly("SERV", "001", '0', 1, "NOSUCH", 1, "S"),
      "bundle-refused");
  const std::string script = company.path("keys"), capture = company.path("capture");
  // One <ENTER> for each of the three cases that expect a message.
  std::ofstream(script) << "<ENTER>\n<ENTER>\n<ENTER>\n";
  std::string error;
  // The screen session must be running before the first build, since the messages are looked for
  // in its capture file.
  ASSERT_TRUE(screen_start({script, capture}, error)) << error;
  setapp("op", "bundle_test", 0);
  bundle_date("01/01/25");
  struct Case {
    const char* bundle;
    int code;
    const char* shown;
  } cases[] = {{"01LOOP", bundle_build::recursive, "Component 01LOOP contains its own bundle"},
               {"01GAP", bundle_build::item_missing, "Product 01NOWHERE is not on file"},
               {"01SERV", bundle_build::service_missing, "Service NOSUCH is not on file"},
               {"01NONE", 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundle);
    bundle_list list;
    EXPECT_EQ(bundle_build_list(c.bundle, list, 1, nullptr), c.code);
    EXPECT_TRUE(list.empty());
    if (!c.shown) continue;
    std::stringstream shown;
    shown << std::ifstream(capture).rdbuf();
    EXPECT_NE(shown.str().find(c.shown), std::string::npos) << shown.str();
  }
}

// With supplier cost prices every product component's warehouse must have
// one (else nothing is exploded), and a component is costed from it: the
// stock cost raised by the percentage of another company's central
// warehouse.
TEST(BundleList, SupplierCostPricesCostTheComponents) {
  struct Case {
    const char* name;
    // A null also makes the test skip writing the warehouse row, which is what causes the refusal.
    const char* company;  // of warehouse 01; null: not in the warehouse table
    int result;
    // Compared only when the build succeeds; the 0 of the refused case is a filler.
    double unit_cost;
  };
  const Case cases[] = {
      {"a warehouse not on file refuses the bundle", nullptr, bundle_build::supplier_cost, 0},
      {"another company's central warehouse raises the cost", "CO2", 1, 2.2},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // The case's index in the array goes into the tag, so the two companies get different ones.
    // This relies on t being a reference into cases; a copy would break the subtraction.
    fixture::RunCompany company(std::string("system BMFILESDD \"bm/\"\ntable opserv.m\n") +
                                    supplier_cost::company_text + "table stock.m\n" + stock_row("KIT", "B") +
                                    stock_row("NUT") + "table bmassd.m\n" + assembly("KIT", "001", '0', 1, "NUT", 4),
                                std::string("bundle-supplier-cost-") + std::to_string(&t - cases), {"DA0398"},
                                "<ENTER>\n");
    const supplier_cost::CompanyName named("CO1");
    // Warehouse 01 is given to CO2 while the run is under CO1, with a percentage of 10: the stock
    // cost of 2 becomes 2 x 1.10 = 2.2.
    if (t.company) supplier_cost::warehouse(company.file("op/opwhlup.m"), t.company, "C", 10);
    OrderContexts c(order_mode::sales_order | order_mode::allocates);
    std::snprintf(c.currency.base_currency, sizeof c.currency.base_currency, "GBP");
    c.currency.local_decimals = 2;
    bundle_date("01/01/25");
    bundle_list list;
    // The order context is passed here, where the other tests pass null.
    EXPECT_EQ(bundle_build_list("01KIT", list, 1, &c.order), t.result);
    if (t.result == 1) {
      ASSERT_EQ(list.size(), 1u);
      EXPECT_DOUBLE_EQ(list[0].unit_cost, t.unit_cost);
    } else {
      EXPECT_TRUE(list.empty());
      EXPECT_NE(company.capture().find("Warehouse 01 is not on file"), std::string::npos) << company.capture();
    }
  }
}

// An assembly table that fails is not a bundle without components: the run
// stops naming it, rather than make an order without the bundle's parts.
TEST(BundleList, AnAssemblyTableThatFailsStopsTheRun) {
  const BundleCompany company("table stock.m\n" + stock_row("KIT", "B") + stock_row("NUT") + "table bmassd.m\n" +
                                  assembly("KIT", "001", '0', 1, "NUT", 4),
                              "bundle-assembly-failed");
  bundle_date("01/01/25");
  // The table opens, then its rows go from under it; the child sets it all
  // up again rather than share this process's handle.
  ASSERT_GE(FileHandle(bmassd_file, 1), 0);
  EXPECT_TRUE(fixture::damage_table(company.path("bm/bmassd.m")));
  // The style is a global flag of the test library, so it is saved here and put back at the end
  // for the tests that follow.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  bundle_list list;
  // The build runs in the child process only, which must exit with code 1 and name the table on
  // its error output; the list in this process is not touched.
  EXPECT_EXIT(bundle_build_list("01KIT", list, 1, nullptr), ::testing::ExitedWithCode(1), "bmassd.m");
  GTEST_FLAG_SET(death_test_style, style);
}
