// The value a line gives its templates: cost or net price, in the base
// currency, rounded to the fixed-asset decimals.
#include <gtest/gtest.h>

#include <cstdio>

#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/order_contexts.h"
#include "tools/run_company.h"

TEST(FaLineUnitValue, CostOrNetPriceInTheBaseCurrency) {
  fixture::RunCompany company("system FAVALDEC \"2\"\n", "fa_unit_value");
  const struct {
    const char* currency;
    const char* op;
    char type;
    double value;
  } cases[] = {
      {"", "*", 'N', 400.0},     // local customer: the cost
      {"", "*", 'D', 250.0},     // a disposal: the net price
      {"USD", "/", 'N', 320.0},  // 400 / 1.25
      {"USD", "*", 'A', 500.0},  // 400 * 1.25
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + c.op + c.type);
    OrderContexts contexts;
    slcust_rec customer{};
    std::snprintf(customer.currency, sizeof customer.currency, "%s", c.currency);
    contexts.order.customer = &customer;
    contexts.rate.rate = 1.25;
    contexts.rate.currency_operator[0] = c.op[0];
    contexts.line.line.cost = 400.001;
    contexts.line.line.net_price = 250.0;
    EXPECT_DOUBLE_EQ(fa_line_unit_value(contexts.order, contexts.line, c.type), c.value);
  }
}
