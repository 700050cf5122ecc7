// A bundle component integrated with fixed assets gets its templates when
// the bundle is exploded with an operator; one abandoned refuses the bundle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/tests/fixed_asset_fixture.h"
#include "src/stock/rows/stock_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// KIT holds one LATHE, a fixed-asset product, per bundle; ORD1 has line 1,
// the bundle line.
std::string bundle_fa_templates_company_text() {
  // One bundle needs one LATHE and 5 are in stock, so neither test meets a shortage and what
  // differs between them is how the template page is left.
  return std::string(ledger_currency) + R"(
system BMFILESDD "bm/"
system STINSPECT "NONE"
system LEGALPAPER "NONE"
)" + fixed_asset_fixture::settings_and_tables + R"(table opserv.m
table stock.m
row
 warehouse "01"
 product "KIT"
 unit "EACH"
 stock_type "B"
row
 warehouse "01"
 product "LATHE"
 unit "EACH"
 qty_in_stock 5.0
 average_cost 400.0
table bmassd.m
row
 assembly_key "01KIT                 0010000000"
 component "01LATHE"
 unit "EACH"
 component_type "P"
 description "Lathe"
 qty_per_bundle 1.000
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "B"
22 "KIT"
)";
}

// Needs a live company with LATHE already marked for fixed assets. The result is bundle_explode's
// own: -1 when the components are on the order, 0 when the bundle is refused.
int explode_kit() {
  OrderContexts contexts(order_mode::load_orders, 2);
  set_row_text(contexts.header.order_no, "ORD1");
  contexts.order.back_orders = -1;
  static char queues[] = "F";
  contexts.order.cost_method = queues;
  contexts.line.line = bundle_order_line(1, 'B', "KIT", 1);
  // The bundle line belongs to no bundle itself, so its link is blank whatever the row builder put
  // there.
  std::memset(contexts.line.line.bundle_link, 0, sizeof contexts.line.line.bundle_link);
  contexts.line.last_line = 1;
  stock_context stock{};
  return bundle_explode(&contexts.order, &contexts.line, &stock);
}

}  // namespace

TEST(BundleFaTemplates, AComponentGetsItsTemplateAndTheBundleItsLine) {
  // F9 at the browse; additions; the template page; F9 confirms the first
  // period and F9 stores.
  fixture::RunCompany company(bundle_fa_templates_company_text(), "bundle_fa_store", {"DA0476"},
                              "<F9>\n<F9>\n<ENTER>\n<ENTER>\nLathe\nLATHE1\n15/01/26<F9>\n<F9>\n<F9>\n");
  // Has to come after the company is set up and before the bundle is exploded, which asks for
  // templates because of it.
  fixed_asset_fixture::mark_fixed_asset_product("LATHE");
  ASSERT_EQ(explode_kit(), -1) << company.capture();
  // The bundle line from the company text and the LATHE line added to it.
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 2u);
  // The key opens with the component's line key: the order number padded to 10 characters and the
  // line number right-aligned in 4.
  char link_key[121] = "ORD1         2T00001  ";
  opdettp_rec link{};
  EXPECT_TRUE(FileRead(opdettp_file, 1, "D", 1, link_key, 0, &link, 0));
  opdet_rec line{};
  opdet_xstruct extension{};
  ASSERT_TRUE(read_line_with_extension("ORD1", 2, opdetfa_file, line, extension));
  EXPECT_EQ(extension.templates_attached[0], 'Y');
  EXPECT_EQ(int{extension.no_templates}, 1);
  EXPECT_EQ(extension.fa_integration[0], 'Y');
}

TEST(BundleFaTemplates, AnAbandonedTemplateLeavesTheOrderAsItWas) {
  // The first two F9 are those of the test above; F1 then gives the template up where that test
  // goes on.
  fixture::RunCompany company(bundle_fa_templates_company_text(), "bundle_fa_abandon", {"DA0476"}, "<F9>\n<F9>\n<F1>\n<ENTER>\n");
  fixed_asset_fixture::mark_fixed_asset_product("LATHE");
  EXPECT_EQ(explode_kit(), 0) << company.capture();
  EXPECT_NE(company.capture().find("LATHE"), std::string::npos);
  // A component line left behind by the refused bundle would make this 2.
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 1u);
  EXPECT_TRUE(fixture::rows_of<opdettp_rec>(company.file("op/opdettp.m")).empty());
}
