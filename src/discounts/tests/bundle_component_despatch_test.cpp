// Despatch confirmation of a bundle line: its component lines despatch
// their share of the bundles, in full or in part, and their stock leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/stock/stock_settings.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

TEST(BundleComponentDespatch, ComponentsFollowTheBundlesDespatched) {
  const struct {
    double bundles;      // despatched on the bundle line (2 ordered, none before)
    double despatched;   // of the component: 2 per bundle
    char status;
    double in_stock;
  } cases[] = {{2, 4, 'D', 6}, {1, 2, 'P', 8},
               {3, 6, 'D', 4}};  // beyond the order: the short fall finds the extra bundle first
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundles);
    std::string text(ledger_currency);
    text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\n";
    text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
    text += " allocated_qty 4.0\n average_cost 3.0\n";
    text += "table opdet.m\ntable slcust.m\ntable stkhst.m\ntable opmem.m\n";
    fixture::RunCompany company(text, "bundle_component_despatch");
    stock_settings = stock_settings_rec{};
    stock_settings.qty_dec = stock_settings.value_dec = 2;
    opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
    bundle.qty_despatched = bundle.unit_qty_despatched = c.bundles;
    opdet_rec component = bundle_order_line(2, 'P', "A", 4);
    component.qty_allocated = component.unit_qty_allocated = 4;
    for (const opdet_rec* line : {&bundle, &component})
      ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
    ophead_rec header{};
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "C1");
    set_row_text(header.vehicle_ref, "VAN1");
    set_row_text(header.date_despatched, "16/12/26");
    bundle_despatch_args args;
    args.header = &header;
    args.with_operator = false;
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
    const opdet_rec stored = stored_line("ORD1", 2);
    EXPECT_DOUBLE_EQ(stored.qty_despatched, c.despatched);
    EXPECT_EQ(stored.order_line_status[0], c.status);
    EXPECT_EQ(std::string(stored.dt_vehicle_ref, 4), "VAN1");
    EXPECT_DOUBLE_EQ(stored.cost, 3);  // the weighted average cost
    EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "A").qty_in_stock, c.in_stock);
    // Nothing more despatched: nothing changes.
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, c.bundles, 2, nullptr, nullptr, nullptr, 0,
                              &args),
              -1);
    EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, c.despatched);
  }
}

// A customer in another currency: the component's cost comes out in the
// customer's currency, the same with dated conversions and with the rate
// read on its own ("*" 2: base amount = foreign amount x 2).
TEST(BundleComponentDespatch, AForeignCustomersCostIsInTheirCurrency) {
  for (const bool conversions : {false, true}) {
    SCOPED_TRACE(conversions ? "DA0659" : "rate");
    std::string text(ledger_currency);
    text += "row\n  0 \"GBP25USD01\"\n  11 \"US Dollar\"\n  43 \"*\"\n  79 2\n";
    text += "table cerate.m\nrow\n  0 \"GBP25USD01\"\n  21 2.0\n";
    text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\n";
    text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
    text += " allocated_qty 4.0\n average_cost 3.0\n";
    text += "table opdet.m\ntable stkhst.m\ntable opmem.m\n";
    text += "table slcust.m\nrow\n  0 \"C1\"\n  234 \"USD\"\n";
    fixture::RunCompany company(text, "bundle_component_despatch_currency",
                                conversions ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{});
    stock_settings = stock_settings_rec{};
    stock_settings.qty_dec = stock_settings.value_dec = 2;
    opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
    bundle.qty_despatched = bundle.unit_qty_despatched = 2;
    opdet_rec component = bundle_order_line(2, 'P', "A", 4);
    component.qty_allocated = component.unit_qty_allocated = 4;
    for (const opdet_rec* line : {&bundle, &component})
      ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
    ophead_rec header{};
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "C1");
    set_row_text(header.date_despatched, "16/12/26");
    bundle_despatch_args args;
    args.header = &header;
    args.with_operator = false;
    bundle_despatch_rate(&args);
    ASSERT_STREQ(args.currency_code, "USD");
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
    EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).cost, 1.5);
  }
}

// With projects, a component's stock leaves for the project of its line:
// the stock history of the issue carries it.
TEST(BundleComponentDespatch, AComponentIssuesForItsLinesProject) {
  std::string text(ledger_currency);
  text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\nsystem PR_INSTAL \"YES\"\n";
  text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
  text += " allocated_qty 4.0\n average_cost 3.0\n";
  text += "table opdet.m\ntable slcust.m\ntable stkhst.m\ntable stkhstsr.m\ntable opmem.m\n";
  text += "table stresrv.m\ntable stockrv.m\ntable strsvaud.m\n";
  text += "table opdetpr.m\nrow\n line_key \"ORD1         2\"\n project_code \"PRJ1\"\n";
  fixture::RunCompany company(text, "bundle_component_project", {"DA0558"});
  stock_settings = stock_settings_rec{};
  stock_settings.qty_dec = stock_settings.value_dec = 2;
  opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
  bundle.qty_despatched = bundle.unit_qty_despatched = 2;
  opdet_rec component = bundle_order_line(2, 'P', "A", 4);
  component.qty_allocated = component.unit_qty_allocated = 4;
  for (const opdet_rec* line : {&bundle, &component})
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
  ophead_rec header{};
  set_row_text(header.order_no, "ORD1");
  set_row_text(header.customer, "C1");
  set_row_text(header.date_despatched, "16/12/26");
  bundle_despatch_args args;
  args.header = &header;
  args.with_operator = false;
  EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, 4);
  struct history_project {
    char key[36];
    char project_code[22];
  };
  const auto projects = fixture::rows_of<history_project>(company.file("st/stkhstsr.m"));
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_STREQ(projects[0].project_code, "PRJ1");
}
