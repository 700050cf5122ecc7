// Quantities rounded up to their decimals, the quantity decimals of a
// product or line with their format and mask, and amounts rounded to the
// base currency.
#include <gtest/gtest.h>

#include <cstring>

#include "src/pricing/units/quantity_rounding.h"
#include "tools/run_company.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Checks three kinds of rounding: quantities pushed away from zero to a number of decimals, digit
// texts rounded up in place, and amounts rounded to the nearest unit of the base currency. The
// number of decimals comes from the stock row when it holds one and otherwise from the caller's
// default, and it then shapes the format and the mask.
TEST(QuantityRounding, RoundsUpToDecimals) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  } cases[] = {{1.2349, 2, 1.24}, {1.2304, 2, 1.23}, {1.231, 2, 1.24},   {9.991, 2, 10.00}, {2.5, 0, 3},
               {2.0, 0, 2},       {0.001, 2, 0.01},  {99.991, 2, 100.0}, {-1.231, 2, -1.24}, {0, 3, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(round_up_to_decimals(c.value, c.decimals), c.rounded) << c.value << "/" << c.decimals;
  // The last digit is dropped and the carry runs through the nines into the leading zero, which
  // gives the result room to grow: 0999.95 becomes 1000.0.
  char text[16] = "0999.95";
  round_up_text(text);
  EXPECT_STREQ(text, "1000.0");
}

TEST(QuantityRounding, DecimalsFormatsAndMasks) {
  stock_rec stock{};
  // A blank field means no decimals of its own, so the default 2 applies, just as the 3 does for a
  // null row.
  std::memcpy(stock.qty_decimals, " ", 2);
  EXPECT_EQ(qty_decimals_for(&stock, 2, "P"), 2);
  EXPECT_EQ(qty_decimals_for(nullptr, 3, "P"), 3);
  std::memcpy(stock.qty_decimals, "4", 2);
  EXPECT_EQ(qty_decimals_for(&stock, 2, "P"), 4);
  EXPECT_EQ(qty_decimals_for(&stock, 2, "S"), 0);
  EXPECT_STREQ(qty_format_for(&stock, 2, "P"), "%20.4f");
  EXPECT_STREQ(qty_mask_for(nullptr, 3, "P"), "N20.3");
}

TEST(QuantityRounding, AmountsToTheBaseCurrency) {
  fixture::RunCompany company(ledger_currency, "base_rounding");
  EXPECT_DOUBLE_EQ(round_company_curr(10.006), 10.01);
  // This rounds to the nearest cent, so -3.14159 gives -3.14, where rounding up would give -3.15.
  EXPECT_DOUBLE_EQ(round_company_curr(-3.14159), -3.14);
}

}  // namespace
