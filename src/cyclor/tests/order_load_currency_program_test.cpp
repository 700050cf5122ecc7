// "op:opogen O" for a customer whose currency is not the base, with currency
// conversions (DA0659) and without: the prices and costs that the load gives
// a line from the stock item come out in the order's currency, the rate row
// read the way the tables state it (an amount in GBP is the amount in USD
// times the rate for "*").
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/demo_kit.h"
#include "src/cyclor/tests/program_runner.h"
#include "tools/test_company.h"

namespace {

// The demonstration company with CUST01 in USD at the rate given, GBP to
// USD, and template prices kept for CUST02 alone, so that CUST01's widget
// is priced from the stock item (list price 10.00, cost 6.00 in GBP).
std::string foreign_customer_company(const char* rate_operator, const char* rate) {
  const std::string currency_rows = std::string(R"(row
  to_currency "USD"
  description "US Dollar"
  decimals 2
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  operator ")") + rate_operator + R"("
  frequency "Y"
  decimals 2

table cencure.m
row
  cencur_key "GBP25USD01"
  currency_pair_key "GBPUSD"

table cerate.m
row
  from_currency "GBP"
  year "25"
  to_currency "USD"
  currency_type "01"
  rate )" + rate + R"(

table cevat.m
)";
  return demo_kit::demo_with({{"currency \"\"             # the local currency", "currency \"USD\""},
                              {"system OPEPOSMISC \"*ALL*\"", "system OPEPOSMISC \"CUST02\""},
                              {"  3 \"WIDGET\"\n  23 \"  \"\n", "  3 \"GADGET\"\n  23 \"  \"\n"},
                              {"table cevat.m\n", currency_rows}});
}

opdet_rec loaded_line(const fixture::TestCompany& company, const char* order_no, int number) {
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

}  // namespace

TEST(OrderLoadCurrency, SystemPricesAndCostsComeOutInTheOrdersCurrency) {
  struct Case {
    const char* rate_operator;
    const char* rate;
    bool conversions;   // DA0659, else the rate read on its own
    double list_price;  // of 10.00 in GBP
    double cost;        // of 6.00 in GBP
  };
  const Case cases[] = {
      {"*", "2.0", true, 5.00, 3.00},    // 1 USD is 2 GBP
      {"/", "2.0", true, 20.00, 12.00},  // 1 USD is half a GBP
      {"*", "1.0", true, 10.00, 6.00},
      {"*", "2.0", false, 5.00, 3.00},   // both ways read the rate alike
      {"/", "2.0", false, 20.00, 12.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate_operator) + c.rate + (c.conversions ? " DA0659" : ""));
    fixture::TestCompany company(foreign_customer_company(c.rate_operator, c.rate), "load-currency");
    if (c.conversions) std::ofstream(company.file("features")) << "DA0659\n";
    const ProgramRun run =
        run_cyclor(company.path(), "op:opogen O", "2\nFEB<F9>\n", "CYCLOR_NOW='2025-01-31 09:30:00'");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;

    const opdet_rec widget = loaded_line(company, "000101", 1);
    EXPECT_EQ(std::string(widget.product, 6), "WIDGET");
    EXPECT_DOUBLE_EQ(widget.list_price, c.list_price);
    EXPECT_DOUBLE_EQ(widget.cost, c.cost);
    // The local customer's order is untouched by the rate.
    EXPECT_DOUBLE_EQ(loaded_line(company, "000102", 2).cost, 6.00);
  }
}
