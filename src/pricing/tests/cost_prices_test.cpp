// Costing rates from a cost currency to the base currency, and converting
// and marking up costs by a rate block.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screen/screen_session.h"
#include "src/pricing/costing/cost_prices.h"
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
  // The answer is -1 when a rate is found and 0 when not, the latter with a message.
  EXPECT_EQ(cost_rate_by_table("EUR", "GBP", "", &block, "20", "01", "03", "10/03/20", 0, message), -1);
  EXPECT_DOUBLE_EQ(block.rate, 1);
  EXPECT_STREQ(block.currency_operator, "/");
  // No rate is set up from GBP to itself, yet equal currencies succeed with a rate of 1; the
  // decimals are those of GBP.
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
  // The fourth line's worth of cases turns on the third argument and the operator together. With
  // "*" and a rate of 2, a 1 divides (10 / 2 = 5) and a 0 multiplies (10 * 2 = 20); with "/" the
  // two change places.
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 1, 0, 1, 2, nullptr), 5);
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 0, 0, 1, 2, nullptr), 20);
  std::strcpy(block.currency_operator, "/");
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 10, 1, 0, 1, 2, nullptr), 20);
  EXPECT_DOUBLE_EQ(cost_currency_convert(&block, 1, 0, 0, 1, 2, nullptr), 0.5);
  // A 1 after the percentage adds it, 10 + 1.5 = 11.5, and a 0 takes it off, 10 - 1.5 = 8.5. The
  // block's rate of 2 plays no part.
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10, 15, 1, 0, 1, 2), 11.5);
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10, 15, 0, 0, 1, 2), 8.5);
  // A percentage of 0 returns the cost as given, not rounded to two decimals.
  EXPECT_DOUBLE_EQ(apply_percentage(&block, 10.123, 0, 1, 0, 1, 2), 10.123);
}

// The retry dialogue: F9 retries, F1 abandons; its key line joins the two
// captions with the separator.
TEST(CostPrices, RetryPromptOffersAbandonAndRetry) {
  currency_fixture::Company co("retry");
  const std::string keys = co.dir() + "/keys.txt", capture = co.dir() + "/capture.txt";
  // The temporary stream is closed at the end of this statement, so the keys are on disk before
  // the screen starts.
  std::ofstream(keys) << "<F9>\n<F1>\n";
  std::string error;
  ASSERT_TRUE(screen_start({keys, capture}, error)) << error;
  char message[64] = {};
  EXPECT_EQ(retry_prompt("Rate missing", 1, message), -1);
  // The same call takes the next scripted key: F9 gave -1 above, F1 gives 0 here.
  EXPECT_EQ(retry_prompt("Rate missing", 1, message), 0);
  EXPECT_STREQ(message, "Rate missing");
  std::stringstream screen;
  screen << std::ifstream(capture).rdbuf();
  EXPECT_NE(screen.str().find("F1 Abandon, F9 Retry"), std::string::npos) << screen.str();
}

}  // namespace
