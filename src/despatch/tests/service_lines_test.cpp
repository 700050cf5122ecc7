// Service lines added during a despatch: the discount typed on the price
// screen, a cost given as a margin, and a line added with F8 of the line
// entry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/strings.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/service_lines/service_line_values.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "tools/program_run.h"
#include "tools/test_rows.h"

namespace {

using despatch_fixture::DespatchCompany;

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

constexpr const char* order_with_one_line = R"(
system OPDESPADD "YES"
table ophead.m
row
  0 "0000000100"
  22 "C1"
  338 "6"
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

}  // namespace
