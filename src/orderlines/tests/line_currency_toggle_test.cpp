// The order shown in an alternative currency until F14: converted figures
// while it waits, none of them afterwards and the conversion in force put
// back, and an order without an alternative currency left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen/keyboard.h"

#include "platform/screen/forms.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/currency_view/line_currency_toggle.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/currency_tables.h"
#include "tools/pricing_fixture.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

namespace {

// The ledger's currencies (the pound, sales type 01 kept by the year) and,
// in the second test, EUR at half a pound for the ledger's year.
const std::string euro_rates = R"(
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system LEGALPAPER "NONE"
table opdet.m
table cerate.m
)" + std::string(ledger_currency);

void totals_of(OrderContexts& c) {
  c.totals.net_value = 100;
  c.totals.gross_value = 120;
  c.totals.cost = 60;
  std::snprintf(c.currency.base_currency, sizeof c.currency.base_currency, "GBP");
  std::snprintf(c.currency.sl_curr_type, sizeof c.currency.sl_curr_type, "01");
  std::snprintf(c.currency.sl_year, sizeof c.currency.sl_year, "25");
  std::snprintf(c.currency.sl_period, sizeof c.currency.sl_period, "01");
  c.header.customer_amount = -2;
  c.line.page = 1;
}

}  // namespace

TEST(LineCurrencyToggle, WithoutAnAlternativeCurrencyNothingChanges) {
  fixture::RunCompany company(euro_rates, "currency_toggle_none", {"DA0659"}, "<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  totals_of(c);
  const currency_conversion before = current_conversion;
  line_currency_toggle(&c.order, &c.line);
  EXPECT_NE(company.capture().find("Alternative currency"), std::string::npos) << company.capture();
  EXPECT_EQ(std::memcmp(&current_conversion, &before, sizeof before), 0);
}

TEST(LineCurrencyToggle, FiguresAreConvertedUntilF14AndThenTheOrdersOwn) {
  fixture::RunCompany company(euro_rates + R"(row
  0 "     EUR  "
  11 "Euro"
  79 2
row
  0 "EUR25GBP01"
  43 "*"
  77 "Y"
  79 2
system SLALTCURR "EUR"
)",
                              "currency_toggle_euro", {"DA0659"}, "<F14>\n<ENTER>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  totals_of(c);
  // The order discount shown is the header's at the price decimals (one
  // here), negated and converted: 12.3 at half a pound, not 12.3456.
  c.order.order_discount = 1;
  c.header.order_discount = -12.3456;
  c.currency.stock_value_decimals = 1;
  cerate_rec rate{};
  std::snprintf(rate.key, sizeof rate.key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", "EUR", 25, "GBP", "01", "", "");
  rate.rate = 0.5;
  pricing_fixture::write_row(company.file("ce/cerate.m"), &rate, sizeof rate);
  const currency_conversion before = current_conversion;
  line_currency_toggle(&c.order, &c.line);
  getkey(0);  // the screen as the toggle left it
  const std::string capture = company.capture();
  const std::size_t after = capture.find("--- wait 2");
  ASSERT_NE(after, std::string::npos) << capture;
  const std::string during = capture.substr(0, after), later = capture.substr(after);
  EXPECT_NE(during.find("50.00"), std::string::npos) << during;
  EXPECT_NE(during.find("60.00"), std::string::npos) << during;
  EXPECT_NE(during.find("6.15"), std::string::npos) << during;
  EXPECT_EQ(later.find("50.00"), std::string::npos) << later;
  EXPECT_EQ(std::memcmp(&current_conversion, &before, sizeof before), 0);
}

// On the page, a bundle's own line shows its value converted; its
// components (type "b", or marked as a bundle's) show none.
TEST(LineCurrencyToggle, ABundleShowsItsValueAndItsComponentsNone) {
  fixture::RunCompany company(euro_rates + R"(row
  0 "     EUR  "
  11 "Euro"
  79 2
row
  0 "EUR25GBP01"
  43 "*"
  77 "Y"
  79 2
system SLALTCURR "EUR"
)",
                              "currency_toggle_bundle", {"DA0659"}, "<F14>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  totals_of(c);
  cerate_rec rate{};
  std::snprintf(rate.key, sizeof rate.key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", "EUR", 25, "GBP", "01", "", "");
  rate.rate = 0.5;
  pricing_fixture::write_row(company.file("ce/cerate.m"), &rate, sizeof rate);
  const struct {
    char type;
    const char* marker;
    double value;
  } lines[] = {{'B', "", 46}, {'b', "", 34}, {'P', "B   1", 38}};
  for (int n = 0; n < 3; ++n) {
    opdet_rec line = opdet_new();
    opdet_set_key(line, "ORD1", n + 1);
    line.line_type[0] = lines[n].type;
    std::snprintf(line.bundle_link, sizeof line.bundle_link, "%s", lines[n].marker);
    line.value = lines[n].value;
    ASSERT_TRUE(FileWrite(opdet_file, 2, &line, 0));
  }
  line_currency_toggle(&c.order, &c.line);
  const std::string during = company.capture();
  EXPECT_NE(during.find("23.00"), std::string::npos) << during;
  EXPECT_EQ(during.find("17.00"), std::string::npos) << during;
  EXPECT_EQ(during.find("19.00"), std::string::npos) << during;
}

// An internal customer's order is valued at cost: a line's value is its
// ordered quantity at cost, rounded to the order's value decimals before it
// is converted.
TEST(LineCurrencyToggle, AnOrderAtCostShowsTheLinesCostValueRounded) {
  fixture::RunCompany company(euro_rates + R"(row
  0 "     EUR  "
  11 "Euro"
  79 3
row
  0 "EUR25GBP01"
  43 "*"
  77 "Y"
  79 3
system SLALTCURR "EUR"
)",
                              "currency_toggle_at_cost", {"DA0659", "DA0432"}, "<F14>\n");
  ASSERT_GE(openform("main"), 0);
  ASSERT_GE(openform("line_details"), 0);
  OrderContexts c(order_mode::sales_order | order_mode::allocates, 2);
  totals_of(c);
  c.customer_ext.internal[0] = 'Y';
  cerate_rec rate{};
  std::snprintf(rate.key, sizeof rate.key, "%-3.3s%02d%-3.3s%-2.2s%-8.8s%-2.2s", "EUR", 25, "GBP", "01", "", "");
  rate.rate = 0.5;
  pricing_fixture::write_row(company.file("ce/cerate.m"), &rate, sizeof rate);
  opdet_rec line = opdet_new();
  opdet_set_key(line, "ORD1", 1);
  line.line_type[0] = 'P';
  line.unit_qty_ordered = 3;
  line.cost = 0.4115;  // 1.2345 at cost, 1.23 at two decimals
  ASSERT_TRUE(FileWrite(opdet_file, 2, &line, 0));
  line_currency_toggle(&c.order, &c.line);
  const std::string during = company.capture();
  EXPECT_NE(during.find("0.615"), std::string::npos) << during;
  EXPECT_EQ(during.find("0.617"), std::string::npos) << during;
}
