// The order shown in an alternative currency until F14: converted figures
// while it waits, none of them afterwards and the conversion in force put
// back, and an order without an alternative currency left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen/keyboard.h"

#include "platform/screen/forms.h"
#include "src/cyclor/oi/order_context.h"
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
