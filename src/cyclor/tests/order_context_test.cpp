// The currency context of an order program at start: decimals and formats.
#include <gtest/gtest.h>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/order_context.h"
#include "tools/test_company.h"

// LOCALDEC sets the value decimals, STQTYDEC all three quantity decimals and STVALDEC the stock
// value's. Each count also ends up in a print format and a field format: 3 gives "%20.3f" and
// "N20.3".
TEST(OrderContext, CurrencyStartsInLocalCurrencyWithTheDecimalsOfTheKeys) {
  fixture::TestCompany company(R"(
    system LOCALDEC "2"
    system STQTYDEC "3"
    system STVALDEC "4"
  )", "context-start");
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  ASSERT_GE(sysdir, 0);
  currency_ctx currency{};
  currency_ctx_start(currency, sysdir);
  // The handle can be closed before the checks, as they read just the filled structure.
  dbi_close(sysdir, 0);

  EXPECT_EQ(currency.local_decimals, 2);
  EXPECT_EQ(currency.value_decimals, 2);
  EXPECT_EQ(currency.stock_qty_decimals, 3);
  EXPECT_EQ(currency.qty_decimals, 3);
  EXPECT_EQ(currency.qty2_decimals, 3);
  EXPECT_EQ(currency.stock_value_decimals, 4);
  EXPECT_STREQ(currency.value_format, "%20.2f");
  EXPECT_STREQ(currency.value_field, "N20.2");
  EXPECT_STREQ(currency.qty_format, "%20.3f");
  EXPECT_STREQ(currency.qty2_field, "N20.3");
  EXPECT_STREQ(currency.stock_qty_format, "%20.3f");
  EXPECT_STREQ(currency.stock_value_format, "%20.4f");
  EXPECT_STREQ(currency.stock_value_field, "N20.4");
  // An empty code stands for the local currency at start.
  EXPECT_STREQ(currency.currency_code, "");
}

// The company has a directory key but none of the decimals keys. A missing key counts as 0
// decimals, giving "%20.0f" and "N20.0".
TEST(OrderContext, MissingDecimalKeysGiveWholeNumbers) {
  fixture::TestCompany company("system OPFILESDD \"op\"\n", "context-missing");
  const int sysdir = dbi_open(company.file("sysdir.m").c_str(), 0, 0, 0);
  ASSERT_GE(sysdir, 0);
  currency_ctx currency{};
  currency_ctx_start(currency, sysdir);
  dbi_close(sysdir, 0);
  EXPECT_STREQ(currency.value_format, "%20.0f");
  EXPECT_STREQ(currency.qty_field, "N20.0");
}
