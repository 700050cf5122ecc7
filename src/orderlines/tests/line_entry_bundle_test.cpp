// A bundle typed on a row of line entry, end to end through
// order_lines_entry: the bundle line is stored and exploded into its
// component lines, which take their warehouse's sales-tax location.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/salestax/salestax.h"
#include "src/common/tables/general_address_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderlines/tests/stock_line_entry.h"
#include "src/stock/rows/warehouse_table.h"
#include "tools/child_at_terminal.h"

namespace {

// The stock-line company with the bundle KIT of warehouse 01 (12.00 on the
// price list): two BOLTs and a comment.
std::string bundle_company() {
  std::string text = stock_line_entry::company_text();
  const std::string stock = "table stock.m\n";
  text.insert(text.find(stock) + stock.size(), R"(row
 warehouse "01"
 product "KIT"
 description "Kit"
 unit "EACH"
 stock_type "B"
row
 warehouse "01"
 product "BOLT"
 description "Bolt"
 unit "EACH"
 qty_in_stock 10.0
 average_cost 2.0
)");
  // The company's text ends in the price list's rows.
  return text + R"(row
list_code "L"
product "KIT"
price 12.0
system BMFILESDD "bm/"
system STINSPECT "NONE"
table bmassd.m
row
 assembly_key "01KIT                 0010000000"
 component "01BOLT"
 unit "EACH"
 component_type "P"
 description "BOLT"
 qty_per_bundle 2.000
row
 assembly_key "01KIT                 0020000000"
 component "01"
 unit "EACH"
 component_type "C"
 description "Assemble with care"
table opdeth.m
table stkwh.m
table stkwhus.m
table ceaddr.m
table ceaddru.m
table opdetus.m
table opdetpg.m
table opdetfa.m
table opheadus.m
table opheadf.m
)";
}

// Warehouse 01's sales-tax location: address ADDR1, geocode GEO1, in the
// city.
void warehouse_tax_location() {
  stkwh_rec warehouse{};
  std::snprintf(warehouse.warehouse, sizeof warehouse.warehouse, "01");
  stkwh_xstruct location{};
  std::snprintf(location.address_code, sizeof location.address_code, "%-10.10s", "ADDR1");
  FXSelect(stkwh_file, 1014);
  ASSERT_EQ(FileWritex(stkwh_file, 2, -1, &warehouse, &location, 0, unsigned(stkwh_size), unsigned(sizeof location)),
            1);
  ceaddr_rec address{};
  std::snprintf(address.code, sizeof address.code, "%-10.10s", "ADDR1");
  ceaddr_xstruct geocode{};
  std::snprintf(geocode.geo_code, sizeof geocode.geo_code, "%s", "GEO1");
  geocode.in_city_ind[0] = 'Y';
  FXSelect(ceaddr_file, ceaddru_file);
  ASSERT_EQ(FileWritex(ceaddr_file, 2, -1, &address, &geocode, 0, unsigned(ceaddr_size), unsigned(sizeof geocode)),
            1);
}

// The stored line with its sales-tax extension.
opdet_xstruct tax_extension(int number) {
  opdet_rec line{};
  opdet_xstruct extension{};
  std::string key = opdet_key("ORD2", number);
  FXSelect(opdet_file, 1016);
  EXPECT_TRUE(readx(opdet_file, FileHandle(opdet_file, 1), "D", 1, key.data(), 0, &line, &extension, 0, 0,
                    sizeof extension))
      << key;
  return extension;
}

}  // namespace

TEST(LineEntryBundle, ATypedBundleIsStoredWithItsComponentsAtTheirWarehousesLocation) {
  fixture::RunCompany company(bundle_company(), "lines_entry_bundle_tax", {"DA0263"},
                              "01\nKIT<F9>\n3<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n");
  warehouse_tax_location();
  salestax::set_rate("V20", 20);
  stock_line_entry::enter_lines();
  salestax::clear_rates();
  const std::string capture = company.capture();

  const opdet_rec bundle = stored_line("ORD2", 1);
  EXPECT_EQ(bundle.line_type[0], 'B') << capture;
  const opdet_rec bolt = stored_line("ORD2", 2);
  EXPECT_EQ(std::string(bolt.product, 4), "BOLT") << capture;
  EXPECT_DOUBLE_EQ(bolt.qty_ordered, 6);
  EXPECT_EQ(std::string(bolt.bundle_link, 5), "B   1");
  const opdet_rec comment = stored_line("ORD2", 3);
  EXPECT_EQ(comment.line_type[0], 'C');
  for (int number : {1, 2}) {
    SCOPED_TRACE(number);
    const opdet_xstruct extension = tax_extension(number);
    EXPECT_EQ(std::string(extension.ship_from, 4), "GEO1");
    EXPECT_EQ(extension.ship_from_ici[0], 'Y');
  }
}

// Whether the bolts' stock row is free for another user and nothing is
// allocated on it yet.
void bolts_are_free() {
  char key[23];
  std::snprintf(key, sizeof key, "%-22.22s", "01BOLT");
  stock_rec row{};
  EXPECT_GE(fixture::read_locked_meanwhile(buildpath("STFILESDD", "stock.m"), key, row), 0)
      << "the component's stock row is free while the operator reads the question";
  EXPECT_DOUBLE_EQ(row.allocated_qty, 0);
}

// Six kits wanted, five to be had from the ten bolts: the short fall - and,
// with back orders picked by lines, the offer to pick the kit short - is put
// to the operator before anything of the bundle is written, so the bolts'
// stock row is free for another user while each question stands. F9
// accepts, F9 picks the kit short; the kit is stored allocated five, one
// picked on back order.
TEST(LineEntryBundle, TheShortFallIsAskedWithNothingOfTheBundleHeld) {
  struct Case {
    std::vector<std::string> features;
    std::vector<std::string> questions;
    int picked;
  };
  const Case cases[] = {
      {{}, {"Bundles wanted 6, can be supplied 5"}, 0},
      {{"DA0609"}, {"Bundles wanted 6, can be supplied 5", "Bundles allocated 5 of 6 ordered"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.questions.size());
    fixture::RunCompany company(bundle_company() + "system OPBACKPICK \"LINES\"\n",
                                "lines_entry_bundle_short" + std::to_string(c.picked), c.features);
    fixture::ChildAtTerminal child([] {
      stock_line_entry::enter_lines();
      opdet_rec bundle{};
      opdet_xstruct extension{};
      std::string key = opdet_key("ORD2", 1);
      FXSelect(opdet_file, 503);
      if (!readx(opdet_file, FileHandle(opdet_file, 1), "D", 1, key.data(), 0, &bundle, &extension, 0, 0,
                 sizeof extension))
        return 12;
      if (bundle.line_type[0] != 'B' || bundle.qty_allocated != 5) return 11;
      return 20 + static_cast<int>(extension.dttrpick);
    });
    ASSERT_TRUE(child.started());
    // Warehouse and product, the quantity, F9 through the steps and the
    // components' review.
    child.type("01\rKIT\033[20~6\033[20~\033[20~\033[20~\033[20~");
    for (const std::string& question : c.questions) {
      ASSERT_TRUE(child.shows(question));
      bolts_are_free();
      child.type("\033[20~");  // F9
    }
    child.type("\033OP");  // F1 on the next row ends entry
    EXPECT_EQ(child.exit_code(), 20 + c.picked);
  }
}
