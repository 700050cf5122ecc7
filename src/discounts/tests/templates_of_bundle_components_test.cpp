// A bundle typed on an invoice whose fixed-asset component comes before a
// batch-traced one: the first component's templates are typed as its line
// is written, then the second's issue asks its batch question. The
// templates are asked once and stay with the component's line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "src/assets/fixed_assets/fa_template_row.h"
#include "src/cyclor/rows/order_line.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/orderlines/tests/fixed_asset_fixture.h"
#include "src/stock/rows/stock_table.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const std::string fixed_asset_invoice_settings = std::string(R"(system OPINDEMAND "NOUPDATE"
system OPSUPPVAT "NO"
system PL_INSTAL "NO"
system CEMINUNIT "0"
)") + fixed_asset_fixture::settings_and_tables;

// KIT of warehouse 01, 20.00 on C1's price list: one LATHE, then one BOLT,
// a bundle. LATHE is a fixed-asset product (marked once the company
// stands); BOLT is kept in traced batches, its 10 in batch B1.
std::string fixed_asset_bundle_company() {
  std::string text = invoice_entry_company::price_list_company(fixed_asset_invoice_settings);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""},
                                 {"system STBATINFO \"NO\"", "system STBATINFO \"YES\""}})
    text.replace(text.find(from), from.size(), to);
  std::string stock = "table stock.m\n";
  for (const char* product : {"KIT", "LATHE", "BOLT"}) {
    stock += std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n  description \"" + product +
             "\"\n  unit \"EACH\"\n  average_cost 2.0\n";
    if (std::strcmp(product, "KIT") == 0) stock += "  stock_type \"B\"\n";
    else stock += "  qty_in_stock 10.0\n";
    if (std::strcmp(product, "BOLT") == 0) stock += "  602 \"B\"\n";
  }
  text.replace(text.find("table stock.m\n"), std::strlen("table stock.m\n"), stock);
  text.replace(text.find("table stque.m\n"), std::strlen("table stque.m\n"),
               "table stque.m\nrow\n  queue_key \"01LATHE               000001\"\n  qty_remaining 10.0\n"
               "  qty_free 10.0\n  unit_cost 1.5\n  inspected \"Y\"\n"
               "row\n  queue_key \"01BOLT                000001\"\n  batch \"B1\"\n  qty_remaining 10.0\n"
               "  qty_free 10.0\n  unit_cost 1.5\n  inspected \"Y\"\n");
  const std::string p1_price = "product \"P1\"\n  price 12.5\n";
  text.replace(text.find(p1_price), p1_price.size(),
               p1_price + "row\n  list_code \"L\"\n  product \"KIT\"\n  price 20.0\n");
  text += "table bmassd.m\n";
  int slot = 0;
  for (const char* component : {"LATHE", "BOLT"}) {
    char row[240];
    std::snprintf(row, sizeof row,
                  "row\n  assembly_key \"01%-20.20s%03d0000000\"\n  component \"01%s\"\n  unit \"EACH\"\n"
                  "  component_type \"P\"\n  description \"%s\"\n  qty_per_bundle 1.000\n",
                  "KIT", ++slot, component, component);
    text += row;
  }
  return text;
}

}  // namespace

// A new invoice for C1 with one KIT; F9 at the components' browse. LATHE's
// templates: additions on the type menu, the template page (no asset
// number, a description, a short name and the date), F9 confirms the first
// period and F9 stores. The components' issue questions (batches are
// traced, so LATHE's too, then BOLT's): F4 issues each automatically. Out
// of the lines, F9 at the completion menu. Were the templates asked a
// second time, the keys that follow would land on the template screens.
TEST(BundleInvoiceTemplates, AComponentsTemplatesAreAskedOnceBeforeTheNextOnesBatchQuestion) {
  const fixture::RunCompany company(fixed_asset_bundle_company(), "bundle-invoice-templates", {"DA0476"});
  ASSERT_NO_FATAL_FAILURE(fixed_asset_fixture::mark_fixed_asset_product("LATHE"));
  FileCloseAll();
  const std::string keys = "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nKIT<F9>\n1<F9>\n<F9>\n<F9>\n<F9>\n"
                           "<F9>\n<ENTER>\n<ENTER>\nLathe\nLATHE1\n15/01/26<F9>\n<F9>\n<F9>\n"
                           "<F4>\n<F4>\n"
                           "<F9>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = invoice_entry_company::invoice_entry(company, "I", keys);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 3u) << run.capture;
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 1);
  EXPECT_DOUBLE_EQ(lines[2].qty_despatched, 1);

  std::vector<std::string> links;
  for (const opdettp_rec& link : fixture::rows_of<opdettp_rec>(company.file("op/opdettp.m")))
    links.emplace_back(link.line_key, fa_line_key_length + fa_template_no_length);
  EXPECT_EQ(links, (std::vector<std::string>{opdet_key("000021", 2) + "T00001  "})) << run.capture;
  const std::vector<fatemp_rec> templates = fixture::rows_of<fatemp_rec>(company.file("fa/fatemp.m"));
  ASSERT_EQ(templates.size(), 1u) << run.capture;
  EXPECT_STREQ(templates[0].description, "Lathe");

  opdet_rec line{};
  opdet_xstruct extension{};
  ASSERT_TRUE(read_line_with_extension("000021", 2, opdetfa_file, line, extension));
  EXPECT_EQ(extension.templates_attached[0], 'Y');
  EXPECT_EQ(int{extension.no_templates}, 1);
  for (const char* product : {"LATHE", "BOLT"}) {
    SCOPED_TRACE(product);
    EXPECT_DOUBLE_EQ(warehouse_01_stock(company, product).qty_in_stock, 9);
  }
}
