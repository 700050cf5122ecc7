// Bundle components in the order load: priced through the price search and,
// for a bundle priced by its components ("b"), through the discount schemes
// of the charge engine; on invoices issued through the cost queues. The
// real program run on the demonstration company with a bundle, a price-list
// price for one component, item DA0514 and a scheme of 10 % off every line
// of warehouse 01.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/charges/tests/scheme_company.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/cyclor/tests/demo_kit.h"
#include "tools/test_rows.h"
#include "tools/test_company.h"

namespace {

// The demonstration company with the bundle KIT of the type given (2 BOLT
// and 1 NUT at 3.00; NUT 2.50 on the customers' price list A01), with the
// cost queues when asked, and the charge tables of one scheme.
std::string company_text(const char* bundle_type, bool queues = false) {
  demo_kit::Edits edits = demo_kit::with_kit("100.0", bundle_type);
  edits.push_back({"\n\ntable opmem.m", "\nrow\n  0 \"A01\"\n  3 \"NUT\"\n  23 \"  \"\n  25 \"\"\n  62 2.5\n\ntable opmem.m"});
  if (queues) {
    std::string rows = "table stalloc.m\ntable stque.m\n";
    for (const char* product : {"BOLT", "NUT", "WIDGET"})
      rows += std::string("row\n  queue_key \"01") + product + std::string(20 - std::strlen(product), ' ') +
              "000001\"\n  qty_remaining 100.0\n  qty_free 100.0\n  unit_cost 1.5\n  inspected \"Y\"\n";
    edits.push_back({"system STLIFOFIFO \"\"", "system STLIFOFIFO \"FIFO\""});
    edits.push_back({"table cencur.m", rows + "table cencur.m"});
  }
  // The scheme's charge tables replace the demonstration's empty ones.
  for (const char* table : {"cg_option_groups", "cg_scheme_groups", "cg_schemes", "cg_scheme_rules", "cg_charge_codes",
                            "cg_charge_details", "cg_rate_codes", "cg_rate_details", "cg_base_calcs", "cg_base_lines",
                            "cg_criteria", "cg_tokens", "cg_token_xref"})
    edits.push_back({"table " + std::string(table) + "\n", ""});
  scheme_company::Tables charges = scheme_company::order_tables({});
  charges.erase("ophead.m");
  charges.erase("opdet.m");
  scheme_company::add_scheme(charges, {});
  charges["cgrepos.m"];
  charges["opdeth.m"];
  return demo_kit::demo_with(edits) + scheme_company::fixture_text(charges);
}

struct Load {
  fixture::TestCompany company;
  ProgramRun run;
  explicit Load(const char* bundle_type, const char* mode = "O", bool queues = false)
      : company(company_text(bundle_type, queues), "load-bundle") {
    std::ofstream(company.file("features")) << "DA0514\n";
    run = run_cyclor(company.path(), std::string("op:opogen ") + mode, "2\nFEB<F9>\n",
                     "CYCLOR_NOW='2025-01-31 09:30:00'");
  }
  opdet_rec line(int number, const char* order_no = "000101") const {
    opdet_rec found{};
    const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
    const std::string key = opdet_key(order_no, number);
    EXPECT_GE(dbi_read(handle, readmode::exact, const_cast<char*>(key.c_str()), 1, lockflag::none, &found,
                       sizeof found),
              0)
        << key;
    dbi_close(handle, 0);
    return found;
  }
};

}  // namespace

TEST(OrderLoadBundles, ComponentsTakeTheirPriceAndSchemeDiscount) {
  const struct {
    const char* bundle_type;
    double bolt_price, nut_price;  // net prices of the components
  } cases[] = {
      {"b", 2.70, 2.25},  // less 10 %
      {"B", 3.00, 2.50},  // priced as a whole: its components are not discounted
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
    EXPECT_DOUBLE_EQ(nut.list_price, 2.5);  // from the price list
    EXPECT_NEAR(bolt.net_price, c.bolt_price, 1e-9);
    EXPECT_NEAR(nut.net_price, c.nut_price, 1e-9);
    EXPECT_NEAR(bolt.value, 12 * c.bolt_price, 1e-9);
    EXPECT_NEAR(nut.value, 6 * c.nut_price, 1e-9);
    // The discounts are stored under the component lines' keys.
    std::vector<std::string> discounted;
    for (const cgrepos_rec& row : fixture::rows_of<cgrepos_rec>(load.company.file("ce/cgrepos.m")))
      discounted.emplace_back(CGExtractEntityKey(row.repos_key1, cgrepos_file), 14);
    const std::vector<std::string> expected_discounts =
        c.bundle_type[0] == 'b' ? std::vector<std::string>{opdet_key("000101", 4), opdet_key("000101", 5)}
                                : std::vector<std::string>{};
    EXPECT_EQ(discounted, expected_discounts);
    // With DA0514 the components keep their display-order history rows.
    std::vector<std::string> history;
    for (const opdeth_rec& row : fixture::rows_of<opdeth_rec>(load.company.file("op/opdeth.m")))
      if (std::string(row.line_key, 6) == "000101") history.emplace_back(row.line_key, 14);
    EXPECT_NE(std::find(history.begin(), history.end(), opdet_key("000101", 4)), history.end());
    EXPECT_NE(std::find(history.begin(), history.end(), opdet_key("000101", 5)), history.end());
    // The order's block on the report shows every line of the order: the
    // components the explosion wrote as well as the lines the load wrote.
    std::string report;
    for (const auto& entry : std::filesystem::directory_iterator(load.company.path() + "/spool"))
      report += (std::stringstream() << std::ifstream(entry.path()).rdbuf()).str();
    for (const char* product : {"KIT", "BOLT", "NUT", "WIDGET"})
      EXPECT_NE(report.find(std::string("01 ") + product), std::string::npos) << product << "\n" << report;
  }
}

TEST(OrderLoadBundles, AnInvoicesComponentsAreIssuedThroughTheCostQueues) {
  const Load load("B", "I", true);
  ASSERT_EQ(load.run.status, 0) << load.run.output;
  const opdet_rec bolt = load.line(4, "000501"), nut = load.line(5, "000501");
  EXPECT_DOUBLE_EQ(bolt.qty_despatched, 12);
  EXPECT_DOUBLE_EQ(nut.qty_despatched, 6);
  EXPECT_DOUBLE_EQ(bolt.cost, 1.5);  // the cost of the issue
  const std::vector<stque_rec> queues = fixture::rows_of<stque_rec>(load.company.file("st/stque.m"));
  ASSERT_EQ(queues.size(), 3u);
  EXPECT_DOUBLE_EQ(queues[0].qty_remaining, 88);  // BOLT
  EXPECT_DOUBLE_EQ(queues[1].qty_remaining, 94);  // NUT
  // Each component's sale has its memo row under the component line.
  int component_memos = 0;
  for (const stmem_rec& memo : fixture::rows_of<stmem_rec>(load.company.file("op/opmem.m")))
    if (std::string(memo.reference, 14) == opdet_key("000501", 4) || std::string(memo.reference, 14) == opdet_key("000501", 5))
      ++component_memos;
  EXPECT_EQ(component_memos, 2);
}

// With "OPFOLIO" "YES" the bundle routines search the components' prices in
// the customer's own price-list entries first, as order entry does: BOLT,
// which CUST01's own entry prices at 2.75, takes it as list and net price.
TEST(OrderLoadBundles, ComponentsArePricedWithTheFolioSwitch) {
  std::string text = "system OPFOLIO \"YES\"\n" + company_text("B");
  const std::string general = "\nrow\n  0 \"A01\"\n  3 \"NUT\"\n  23 \"  \"\n  25 \"\"\n  62 2.5\n";
  ASSERT_NE(text.find(general), std::string::npos);
  text.replace(text.find(general), general.size(),
               general + "row\n  0 \"A01\"\n  3 \"BOLT\"\n  23 \"  \"\n  25 \"CUST01\"\n  62 2.75\n");
  fixture::TestCompany company(text, "load-bundle-folio");
  std::ofstream(company.file("features")) << "DA0514\n";
  const ProgramRun run =
      run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output;
  opdet_rec bolt{};
  const int handle = dbi_open(company.file("op/opdet.m").c_str(), 0, 0, 0);
  const std::string key = opdet_key("000101", 4);
  ASSERT_GE(dbi_read(handle, readmode::exact, const_cast<char*>(key.c_str()), 1, lockflag::none, &bolt, sizeof bolt),
            0);
  dbi_close(handle, 0);
  EXPECT_EQ(std::string(bolt.product, 4), "BOLT");
  EXPECT_DOUBLE_EQ(bolt.list_price, 2.75);
  EXPECT_DOUBLE_EQ(bolt.net_price, 2.75);
}
