// The header's credit limit in the order's currency, by rate or through the
// conversion record (DA0659), and the header warehouse with supplier cost
// prices (DA0398). Switches are held for the run: one company a test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/orderentry/header/customer_defaults.h"
#include "src/orderentry/header/header_warehouse.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

struct Cycle {
  order_entry_mode mode{};
  order_entry_run run{};
  order_cycle_settings settings{};
  order_cycle cycle{};

  explicit Cycle(const char* currency) {
    mode.program_mode = 'O';
    run.mode = &mode;
    cycle.run = &run;
    cycle.settings = &settings;
    std::snprintf(cycle.currency.currency_code, sizeof cycle.currency.currency_code, "%s", currency);
    std::snprintf(cycle.currency.base_currency, sizeof cycle.currency.base_currency, "GBP");
    cycle.currency.value_decimals = 2;
    cycle.currency.local_decimals = 2;
  }
};

}  // namespace

// A limit of 1000 in an order of a currency 2.5 to the base: by the rate
// ("/" multiplies, "*" divides), kept by the markers, by a blank currency
// and by the general credit control in the customer's currency.
TEST(OrderHeaderCurrency, CreditLimitByTheOrdersRate) {
  const fixture::RunCompany company("", "oe-limit-rate", {"DA0417", "DA0799"});
  struct Case {
    const char* name;
    const char* currency;
    const char* op;
    double limit;
    bool general;
    bool customer_currency;
    double expected;
  };
  const Case cases[] = {
      {"multiplied", "USD", "/", 1000, false, false, 2500},
      {"divided", "USD", "*", 1000, false, false, 400},
      {"no check", "USD", "/", -2, false, false, -2},
      {"no currency", "", "/", 1000, false, false, 1000},
      // DA0417 with DA0799 is the general control too.
      {"general control in the customer's currency", "USD", "/", 1000, false, true, 1000},
      {"general control in the order's currency", "USD", "/", 1000, true, false, 2500},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    Cycle c(t.currency);
    c.settings.credit_general = t.general;
    c.settings.credit_in_customer_currency = t.customer_currency;
    current_rate.rate = 2.5;
    std::snprintf(current_rate.currency_operator, sizeof current_rate.currency_operator, "%s", t.op);
    EXPECT_DOUBLE_EQ(credit_limit_in_order_currency(c.cycle, t.limit), t.expected);
  }
}

// With currency conversions the limit is taken back through the order's
// conversion record, which turns the order's currency into the base.
TEST(OrderHeaderCurrency, CreditLimitThroughTheConversionRecord) {
  const fixture::RunCompany company("", "oe-limit-conversion", {"DA0659"});
  Cycle c("USD");
  current_conversion = currency_conversion{};
  std::snprintf(current_conversion.source_currency, sizeof current_conversion.source_currency, "USD");
  std::snprintf(current_conversion.target_currency, sizeof current_conversion.target_currency, "GBP");
  current_conversion.source_decimals = current_conversion.target_decimals = 2;
  current_conversion.exchange_rate1 = 0.5;
  std::snprintf(current_conversion.operator1, sizeof current_conversion.operator1, "*");
  EXPECT_DOUBLE_EQ(credit_limit_in_order_currency(c.cycle, 1000), 2000);
  EXPECT_DOUBLE_EQ(credit_limit_in_order_currency(c.cycle, -1), -1);
}

const char* const warehouse_rows = R"(system STMULTCURR "YES"
table stkwh.m
row
  0 "01"
table stkwhmt.m
)";

// A warehouse must be on file.
TEST(OrderHeaderCurrency, HeaderWarehouseOnFile) {
  const fixture::RunCompany company(warehouse_rows, "oe-wh-plain", {}, "<ENTER>\n");
  Cycle c("");
  EXPECT_TRUE(header_warehouse_valid(c.cycle.currency, "01"));
  EXPECT_FALSE(header_warehouse_valid(c.cycle.currency, "09"));
  EXPECT_NE(company.capture().find("Warehouse 09 is not on file"), std::string::npos) << company.capture();
}

// A warehouse row that cannot be read is refused as unreadable, not as a
// warehouse that is not on file.
TEST(OrderHeaderCurrency, AnUnreadableWarehouseIsNotTakenForMissing) {
  const fixture::RunCompany company(warehouse_rows, "oe-wh-unread", {}, "<ENTER>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("st/stkwh.m")), 1);
  Cycle c("");
  EXPECT_FALSE(header_warehouse_valid(c.cycle.currency, "01"));
  EXPECT_NE(company.capture().find("Table stkwh.m cannot be read"), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find("is not on file"), std::string::npos) << company.capture();
}

// With supplier cost prices it must also be one the order can be costed
// from: here it has no currency while warehouses keep one.
TEST(OrderHeaderCurrency, HeaderWarehouseWithSupplierCostPrices) {
  const fixture::RunCompany company(warehouse_rows, "oe-wh-costed", {"DA0398"}, "<ENTER>\n");
  Cycle c("");
  EXPECT_FALSE(header_warehouse_valid(c.cycle.currency, "01"));
  EXPECT_NE(company.capture().find("has no currency"), std::string::npos) << company.capture();
}
