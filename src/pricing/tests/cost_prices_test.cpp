// Costing rates from a cost currency to the base currency, and converting
// and marking up costs by a rate block.
#include <gtest/gtest.h>

#include <cstring>

#include "src/pricing/cost_prices.h"
#include "src/pricing/tests/currency_fixture.h"

namespace {

TEST(CostPrices, RateByTable) {
  currency_fixture::Company co("costrate");
  co.currency("GBP", "Pound", 2);
  co.currency("EUR", "Euro", 2);
  co.type("01", "Y");
  co.rate_row("EUR", 20, "GBP", "01", "/", "Y");
  co.rate("EUR", 20, "GBP", "01", "", "", 0);  // a rate stored as 0 is used as 1
  exchange_rate_block block{};
  char message[128] = {};
  EXPECT_EQ(cost_rate_by_table("EUR", "GBP", "", &block, "20", "01", "03", "10/03/20", 0, message), -1);
  EXPECT_DOUBLE_EQ(block.rate, 1);
  EXPECT_STREQ(block.currency_operator, "/");
  EXPECT_EQ(cost_rate_by_table("GBP", "GBP", "", &block, "20", "01", "03", "10/03/20", 0, message), -1);
  EXPECT_DOUBLE_EQ(block.rate, 1);
  EXPECT_EQ(block.decimals, 2);
  EXPECT_EQ(cost_rate_by_table("USD", "GBP", "", &block, "20", "01", "03", "10/03/20", 0, message), 0);
  EXPECT_NE(std::string(message).find("USD"), std::string::npos) << message;
}

TEST(CostPrices, ConvertAndMarkUpByRateBlock) {
  currency_fixture::Company co("costconvert");
  exchange_rate_block block{};
  block.rate = 2;
  std::strcpy(block.currency_operator, "*");
  block.decimals = 2;
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 1, 0, 1, 2, nullptr), 5);
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 0, 0, 1, 2, nullptr), 20);
  std::strcpy(block.currency_operator, "/");
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 1, 0, 1, 2, nullptr), 20);
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 1, 0, 0, 1, 2, nullptr), 0.5);
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10, 15, 1, 0, 1, 2), 11.5);
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10, 15, 0, 0, 1, 2), 8.5);
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10.123, 0, 1, 0, 1, 2), 10.123);
}

}  // namespace
