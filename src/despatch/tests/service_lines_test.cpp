// Service lines added during a despatch: the discount typed on the price
// screen, a cost given as a margin, and a line added with F8 of the line
// entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/file_open.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/despatch/tests/service_line_company.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;
using namespace service_line_fixture;

TEST(ServiceLines, DiscountTypedOnThePriceScreen) {
  const struct {
    const char* text;
    double list_price;
    service_discount::kind_t kind;
    double price;
    double unit_percent;
  } cases[] = {
      {"10", 8, service_discount::invalid, 0, 0},
      {"101%", 200, service_discount::invalid, 0, 0},
      {"1.5x%", 200, service_discount::invalid, 0, 0},
      {"0%", 200, service_discount::cleared, 200, 0},
      {"", 200, service_discount::blank, 200, 0},
      {"5", 200, service_discount::amount, 195, 0},
      // A percentage takes the price with it: 10% off, or a 5% surcharge.
      {"10%", 200, service_discount::percent, 180, -10},
      {" -5% ", 200, service_discount::percent, 210, 5},
      {"free of charge", 200, service_discount::free_of_charge, 0, 0},
      {" special price", 200, service_discount::special, 0, 0},
  };
  for (const auto& c : cases) {
    const service_discount d = service_discount_entry(c.text, c.list_price, 2, "Free of charge", "Special price");
    EXPECT_EQ(d.kind, c.kind) << c.text;
    if (d.kind == service_discount::invalid || d.kind == service_discount::free_of_charge ||
        d.kind == service_discount::special)
      continue;
    EXPECT_DOUBLE_EQ(d.price, c.price) << c.text;
    EXPECT_DOUBLE_EQ(d.unit_percent, c.unit_percent) << c.text;
  }
}

TEST(ServiceLines, NegativeCostIsAMargin) {
  EXPECT_DOUBLE_EQ(service_cost_from_margin(-25, 200), 150);
  EXPECT_DOUBLE_EQ(service_cost_from_margin(30, 200), 30);
}

// With Indian legal paper a service line's excise code comes from the
// matrix of the customer's and the service's excise classes, with the
// service's excise-included flag.
TEST(ServiceLines, IndianExciseDefaults) {
  fixture::RunCompany company(R"(
system LEGALPAPER "INDIA"
table ceexmat.m
row
key "SVC       ACC1"
excise_code "E1"
)",
                              "desp_service_excise");
  opdet_rec line{};
  opdet_xstruct line_ext{};
  line_ext.number_in_pack = 6;
  opserv_xstruct service_ext{};
  std::snprintf(service_ext.excise_type, sizeof service_ext.excise_type, "SVC");
  std::snprintf(service_ext.excise_included, sizeof service_ext.excise_included, "Y");
  slcust_xstruct customer_ext{};
  std::snprintf(customer_ext.excise_type, sizeof customer_ext.excise_type, "ACC1");
  service_add_ctx ctx;
  ctx.line = &line;
  ctx.line_ext = &line_ext;
  ctx.service_ext = &service_ext;
  ctx.customer_ext = &customer_ext;
  service_line_tax_defaults(ctx);
  EXPECT_EQ(field_text(line_ext.excise_code, 3), "E1");
  EXPECT_EQ(line_ext.excise_included[0], 'Y');
  EXPECT_EQ(int{line_ext.number_in_pack}, 0);
}

TEST(ServiceLines, F8AddsAServiceLineAfterTheLast) {
  DespatchCompany company(order_with_one_line, "desp_service_add");
  // The order, F7 by line, F8 on line 1: the service, quantity 2, list price
  // and discount "10%", the price, then line 1 despatched in full.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm", "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
  const opdet_rec& added = lines[1];
  EXPECT_EQ(std::string(added.order_no, 14), "0000000100   2");
  EXPECT_EQ(added.line_type[0], 'S');
  EXPECT_EQ(field_text(added.product, 20), "SRV1");
  EXPECT_EQ(field_text(added.warehouse, 2), "");
  EXPECT_DOUBLE_EQ(added.qty_ordered, 2);
  EXPECT_DOUBLE_EQ(added.list_price, 50);
  EXPECT_DOUBLE_EQ(added.net_price, 50);
  EXPECT_DOUBLE_EQ(added.value, 100);
  EXPECT_DOUBLE_EQ(added.cost, 20);
  // The page shows the new line and the order's totals with it; line 1 is
  // asked again, and F1 ends the entry.
  const std::size_t page = run.capture.find("--- wait 8:");
  ASSERT_NE(page, std::string::npos) << run.capture;
  const std::string after = run.capture.substr(page, run.capture.find("--- wait 9:") - page);
  EXPECT_NE(after.find("SRV1"), std::string::npos) << after;
  EXPECT_NE(after.find("120.00"), std::string::npos) << after;
  EXPECT_NE(after.find("F8 Add a service line"), std::string::npos) << after;
}

// With location customers (DA0432) a customer whose location row cannot be
// read (damaged) is not taken for an outside customer: no service line is
// added and the operator is told.
TEST(ServiceLines, ACustomerThatCannotBeReadTakesNoServiceLine) {
  DespatchCompany company(std::string(order_with_one_line) + "table slcustloc.m\nrow\n  0 \"C1\"\n  10 \"Y\"\n",
                          "desp_service_customer_unreadable", {"DA0432"});
  ASSERT_TRUE(fixture::damage_rows(company.file("sl/slcustloc.m")) >= 1);
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm", "0000000100<F9>\n<F7>\n<F8>\n<ENTER>\n<F1>\n<F1>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 1u) << run.capture;
  EXPECT_NE(run.capture.find("Customer C1 cannot be read"), std::string::npos) << run.output << run.capture;
}

// The added line's value goes into the customer's order balance once: the
// line's own document adds it, and the order's value carried at the end of
// the despatch counts it among the values it started from. Line 1 is left
// undespatched and the order open (F8).
TEST(ServiceLines, AnAddedLineCountsOnceInTheCustomersOrderBalance) {
  DespatchCompany company(order_with_one_line, "desp_service_balance");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n<F8>\n<ENTER>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 2u) << run.capture;
  const std::vector<slcust_rec> customers = fixture::rows_of<slcust_rec>(company.file("sl/slcust.m"));
  ASSERT_EQ(customers.size(), 1u);
  EXPECT_DOUBLE_EQ(customers[0].order_balance, 100) << run.capture;
}

// With discounts kept as charge rows (DA0514) the added line counts in the
// order's line total before the despatch as it does after it: half of line
// 1 (50 of 100) and the new line (100) despatched, the order closed without
// a back order (F3), scale the order's discount of 10 by 150 / 200 to 7.5,
// not by 150 / 100 to 15.
TEST(ServiceLines, AnAddedLineScalesTheOrderDiscountWithTheOthers) {
  std::string rows = order_with_one_line;
  rows.replace(rows.find("  539 10.0\n"), 11, "  226 10.0\n  234 10.0\n  250 100.0\n  539 10.0\n");
  char key[64];
  std::snprintf(key, sizeof key, "YDISCOPORD%-40.40s0001", "0000000100");
  rows += std::string("table cgrepos.m\nrow\n  0 \"") + key +
          "\"\n  173 \"AMT\"\n  177 \"10.000000\"\n  198 \"GBP\"\n  221 10.0\n  252 10.0\n  283 10.0\n  295 10.0\n"
          "table opdeth.m\nrow\n  0 \"0000000100   1\"\n  15 \"0000000100   1\"\n";
  DespatchCompany company(rows, "desp_service_discount", {"DA0514"});
  // The service added as in F8AddsAServiceLineAfterTheLast; 5 of line 1
  // and both of the service despatched; F3, demand not updated (F8).
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F9>\n<F9>\n<F9>\n5<F9>\n2<F9>\n<F3>\n<F8>\n<ENTER>\n<ENTER>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 5);
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 2);
  const std::vector<cgrepos_rec> discounts = fixture::rows_of<cgrepos_rec>(company.file("ce/cgrepos.m"));
  ASSERT_EQ(discounts.size(), 1u) << run.capture;
  EXPECT_DOUBLE_EQ(discounts[0].chg_value, 7.5) << run.capture;
}

// With legal paper an added service line has a legal-paper record of its
// own: one that cannot be written (a record under the new line's key is
// left from before) keeps the line out, told, with nothing of it written.
TEST(ServiceLines, ALineWhoseLegalPaperRecordIsRefusedIsNotAdded) {
  const std::string rows = std::string(order_with_one_line) + despatch_fixture::legal_paper_settings + R"(
table cetaxop.m
row
 tax_op_code "S1"
 ipi_tax "1"
 icms_tax "2"
row
 tax_op_code "N1"
 ipi_tax "1"
 icms_tax "1"
table opservl.m
row
 service "SRV1"
 icms_taxop "S1"
 ipi_taxop "N1"
table opheadl.m
row
 order_no "0000000100"
 state_ipi_taxop "N1"
 cust_ipi_taxop "N1"
 state_icms_taxop "N1"
 cust_icms_taxop "N1"
table opdetl.m
row
 order_line "0000000100   1"
row
 order_line "0000000100   2"
)";
  DespatchCompany company(rows, "desp_service_lp");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F9>\n<F9>\n<F9>\n<ENTER>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  EXPECT_NE(run.capture.find("The service line 0000000100   2 cannot be written"), std::string::npos)
      << run.output << run.capture;
  EXPECT_EQ(fixture::rows_of<opdet_rec>(company.file("op/opdet.m")).size(), 1u) << run.capture;
}

// Only a service on the order's price list for its customer is taken under
// a product folio; the price stage shows the VAT details beside the prices.
TEST(ServiceLines, FolioTakesOnlyServicesOnTheOrdersList) {
  const std::string folio = R"(
system OPDESPADD "YES"
system OPFOLIO "YES"
system OPSHOWVAT "YES"
table ophead.m
row
  0 "0000000100"
  22 "C1"
  338 "6"
  370 "L1"
  519 "01/01/25"
  747 "N"
table slcust.m
row
  0 "C1"
table stock.m
row
  0 "01"
  2 "P1"
  602 "N"
  618 20.0
  626 10.0
  674 4.0
table opserv.m
row
  0 "SRV1"
  22 "Installation"
  86 "EACH"
  146 50.0
  154 20.0
row
  0 "SRV2"
  22 "Carriage"
  86 "EACH"
  146 30.0
  154 5.0
table oplist.m
row
  0 "L1 SRV2                  C1"
  62 30.0
table opdet.m
row
  0 "0000000100   1"
  16 "P"
  18 "01"
  22 "P1"
  202 10.0
  210 10.0
  507 10.0
  515 10.0
  539 10.0
)";
  DespatchCompany company(folio, "desp_service_folio");
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n<ENTER>\n<CLEAR>SRV2<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  EXPECT_NE(run.capture.find("Product SRV1                 is not on price list L1"), std::string::npos)
      << run.capture;
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
  EXPECT_EQ(field_text(lines[1].product, 20), "SRV2");
  EXPECT_DOUBLE_EQ(lines[1].value, 60);
  const std::size_t prices = run.capture.find("--- wait 8:");
  ASSERT_NE(prices, std::string::npos) << run.capture;
  const std::string price_screen = run.capture.substr(prices, run.capture.find("--- wait 9:") - prices);
  // VAT 12.00 at 20.00 on the value 60.00: gross 72.00.
  EXPECT_NE(price_screen.find("72.00"), std::string::npos) << price_screen;
}

// A special price shows as its percentage of the list price under DA0450,
// else as the short special-price text; left as shown it stays a special
// price and the price is kept.
TEST(ServiceLines, SpecialPriceLeftAsShownIsKept) {
  std::string text = order_with_one_line;
  text.replace(text.find("  747 \"N\""), 9, "  370 \"L1\"\n  519 \"01/01/25\"\n  747 \"N\"");
  text += R"(
table oplist.m
row
  0 "L1 SRV1                  C1"
  62 40.0
)";
  const struct {
    std::vector<std::string> features;
    const char* shown;
  } cases[] = {{{"DA0450"}, "Discount            20%"}, {{}, "Discount            Spe"}};
  for (const auto& c : cases) {
    DespatchCompany company(text, "desp_service_special", c.features);
    const fixture::ProgramRun run = fixture::run_suite(
        company.path(), "op:despatch_confirm", "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2<F9>\n<F9>\n<F9>\n<F1>\n",
        "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
    const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(lines.size(), 2u) << run.output << run.capture;
    EXPECT_DOUBLE_EQ(lines[1].net_price, 40) << c.shown;
    EXPECT_DOUBLE_EQ(lines[1].list_price, 50) << c.shown;
    const std::size_t prices = run.capture.find("--- wait 7:");
    ASSERT_NE(prices, std::string::npos) << run.capture;
    const std::string price_screen = run.capture.substr(prices, run.capture.find("--- wait 8:") - prices);
    EXPECT_NE(price_screen.find(c.shown), std::string::npos) << price_screen;
  }
}

// With sales tax the service's analysis codes, the order type and the
// geocode of the order-acceptance address are the line's; the taxability and
// order type are typed and checked, and F11 takes the ship-to address's
// geocode instead. (The customer is internal, so no price stage asks the
// sales-tax engine for a rate.)
TEST(ServiceLines, SalesTaxFieldsOfTheLine) {
  DespatchCompany company(sales_tax_fixture(), "desp_service_sales_tax", {"DA0263", "DA0432"});
  write_sales_tax_rows();
  // Details: a taxability not on file is refused, then TX1; order type
  // WHOLE; F11 for the other address's geocode; F9.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2\n<ENTER>\n<ENTER>\n<ENTER>\nBAD\n<ENTER>\n<ENTER>\n<ENTER>\n"
      "<ENTER>\nWHOLE<F9>\n<ENTER>\n<CLEAR>TX1<F11>\n<F9>\n<F9>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  // The line's extension rows (opdetus.m, opdetpg.m, opdetfa.m) as stored.
  char user[41] = {}, analysis[68] = {}, assets[90] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetus.m"), "0000000100   2", user, sizeof user))
      << run.output << run.capture;
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetpg.m"), "0000000100   2", analysis, sizeof analysis));
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetfa.m"), "0000000100   2", assets, sizeof assets));
  EXPECT_NE(run.capture.find("BAD is not on file"), std::string::npos) << run.capture;
  EXPECT_EQ(field_text(user + 28, 10), "TX1");
  EXPECT_EQ(field_text(user + 16, 11), "SHIP1");
  EXPECT_EQ(field_text(analysis + 16, 11), "AN1");
  EXPECT_EQ(field_text(assets + 78, 11), "WHOLE");
}

// The order header's extension, read with the order, gives a new service
// line its order type and the order-acceptance address's geocode.
TEST(ServiceLines, OrderTypeAndGeocodeFromTheHeaderExtension) {
  DespatchCompany company(sales_tax_fixture(), "desp_service_header_ext", {"DA0263", "DA0432"});
  write_sales_tax_rows();
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:despatch_confirm",
      "0000000100<F9>\n<F7>\n<F8>\nSRV1<F9>\n2\n<ENTER>\n<ENTER>\n<ENTER>\nTX1\n<ENTER>\n<ENTER>\n<ENTER>\n"
      "<ENTER>\n<F9>\n<F9>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources'");
  char user[41] = {}, assets[90] = {};
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetus.m"), "0000000100   2", user, sizeof user))
      << run.output << run.capture;
  ASSERT_TRUE(fixture::read_row(company.file("op/opdetfa.m"), "0000000100   2", assets, sizeof assets));
  EXPECT_EQ(field_text(user + 16, 11), "ACC1") << run.capture;
  EXPECT_EQ(field_text(assets + 78, 11), "RETAIL");
}

}  // namespace
