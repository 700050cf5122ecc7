// Pricing a requisition line: the supplier's price in the requisition's
// currency, the caller's prices from MRP, the prices per purchase unit, the
// prices as priced, and the price status after a search.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/purchasing/pricing/requisition_pricing.h"
#include "src/purchasing/tests/purchase_currencies.h"
#include "src/stock/rows/stock_key.h"
#include "tools/run_company.h"

namespace {

// The item key is the supplier padded to 8 characters, then 01 and P1. It has to agree with the
// supplier in requisition() and the key in stock_item(), or no price is found.
constexpr const char* supplier_prices = R"(
system POFILESDD "po/"
system POCOPYSI "YES"
table posinf.m
row
  supplier_item "SUPP1   01P1"
  description "Supplier's box"
  price 12.5
  unit "BOX"
)";

// The average cost of 7 differs from every price expected below, so a price taken from the stock
// cost would fail the test.
stock_rec stock_item() {
  stock_rec stock{};
  set_stock_key(stock, "01", "P1");
  std::snprintf(stock.unit, sizeof stock.unit, "EACH");
  stock.average_cost = 7;
  return stock;
}

// The supplier is copied as exactly 8 padded characters, without a terminator. A blank currency
// stands for the local one and goes with rate 1.
poreq_rec requisition(const char* currency, double rate) {
  poreq_rec header{};
  std::memcpy(header.supplier, "SUPP1   ", 8);
  std::snprintf(header.currency, sizeof header.currency, "%s", currency);
  header.exchange_rate = rate;
  return header;
}

// A factor of 1 keeps the prices per purchase unit equal to the plain prices.
poreqd_rec requisition_line(char kind) {
  poreqd_rec line{};
  line.line_kind[0] = kind;
  std::snprintf(line.product, sizeof line.product, "P1");
  line.conv_factor = 1;
  std::snprintf(line.conv_operator, sizeof line.conv_operator, "*");
  return line;
}

TEST(RequisitionPricing, SuppliersPriceAndTheCallersPrices) {
  fixture::RunCompany company(std::string(purchase_currencies) + supplier_prices, "po_req_pricing");
  struct Case {
    const char* name;
    const char* currency;
    double rate;
    char mode;
    double base, currency_price, base_unit, unit;
  };
  // The supplier's 12.5 is in the requisition's currency, so at 1.25 the base price is 12.5 / 1.25
  // = 10. In mode M the caller's 8 and 10 must come through unchanged.
  const Case cases[] = {
      {"local currency", "", 1, 'S', 12.5, 12.5, 12.5, 12.5},
      {"EUR at 1.25", "EUR", 1.25, 'S', 10, 12.5, 10, 12.5},
      {"MRP's prices", "EUR", 1.25, 'M', 8, 10, 8, 10},
  };
  for (const Case& c : cases) {
    // Rows are built afresh for each case because pricing writes into the line and can change the
    // stock row, as the service line below shows.
    poreq_rec header = requisition(c.currency, c.rate);
    poreqd_rec line = requisition_line('P');
    stock_rec stock = stock_item();
    req_line_pricing pricing;
    pricing.line.mode = c.mode;
    // The caller's prices are set in mode S too, where the supplier's price must replace them.
    pricing.line.base_price = 8;
    pricing.line.currency_price = 10;
    EXPECT_EQ(price_req_line(&line, &header, &stock, pricing), 1) << c.name;
    EXPECT_DOUBLE_EQ(line.base_price, c.base) << c.name;
    EXPECT_DOUBLE_EQ(line.currency_price, c.currency_price) << c.name;
    EXPECT_DOUBLE_EQ(line.base_unit_price, c.base_unit) << c.name;
    EXPECT_DOUBLE_EQ(line.unit_price, c.unit) << c.name;
    // The prices as priced stand beside them.
    EXPECT_DOUBLE_EQ(line.list_base_price, c.base) << c.name;
    EXPECT_DOUBLE_EQ(line.list_unit_price, c.unit) << c.name;
    if (c.mode == 'S') {
      EXPECT_STREQ(line.unit, "BOX   ") << c.name;
      // Compared over a fixed 21 characters, since the text is padded with blanks.
      EXPECT_EQ(std::string(line.description, 21), "Supplier's box       ") << c.name;
      // No discount and a price equal to the list price leave the status blank.
      EXPECT_STREQ(line.price_status, " ") << c.name;
    }
  }
  // A service line never takes the purchase unit's conversion.
  poreq_rec header = requisition("", 1);
  poreqd_rec line = requisition_line('S');
  stock_rec stock = stock_item();
  std::snprintf(stock.purchase_unit, sizeof stock.purchase_unit, "CASE");
  req_line_pricing pricing;
  pricing.line.purchase_multi_unit = 1;
  EXPECT_EQ(price_req_line(&line, &header, &stock, pricing), 1);
  // The purchase unit is blanked in the caller's own stock row, so code that uses the row after
  // pricing a service line no longer finds CASE there.
  EXPECT_EQ(std::string(stock.purchase_unit, 6), "      ");
  EXPECT_DOUBLE_EQ(line.currency_price, 12.5);
}

TEST(RequisitionPricing, ThePriceStatusAfterASearch) {
  struct Case {
    const char* before;
    double discount, unit, list;
    const char* status;
  };
  // The order of the tests shows in the cases: an earlier "Y" gives "V" despite the discount of 5,
  // a discount gives "%" even when negative, and a zero price gives "0" although it also differs
  // from the list price of 10. Only then does a differing price give "S".
  for (const Case& c : {Case{"Y", 5, 10, 10, "V"}, Case{" ", -5, 10, 10, "%"}, Case{" ", 0, 0, 10, "0"},
                        Case{" ", 0, 9, 10, "S"}, Case{" ", 0, 10, 10, " "}}) {
    poreqd_rec line{};
    std::snprintf(line.price_status, sizeof line.price_status, "%s", c.before);
    line.discount = c.discount;
    line.unit_price = c.unit;
    line.list_unit_price = c.list;
    req_price_status(&line);
    EXPECT_STREQ(line.price_status, c.status) << c.before << c.discount << c.unit;
  }
}

}  // namespace
