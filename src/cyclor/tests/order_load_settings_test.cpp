// The order load's settings and start: mode, multiple units, default
// settlement terms and the status of a new order.
#include <gtest/gtest.h>

#include "platform/core/values/dates.h"
#include "src/cyclor/load/order_load.h"
#include "src/cyclor/load/order_load_header.h"
#include "src/cyclor/load/order_load_settings.h"

// Checks four separate decisions taken from setting texts and day numbers, each by direct calls
// without files or a program run. The tests share no state, so they can run in any order.
TEST(OrderLoadSettings, OnlyModesOAndIRun) {
  EXPECT_TRUE(order_load_mode_valid("O"));
  EXPECT_TRUE(order_load_mode_valid("I"));
  EXPECT_TRUE(order_load_mode_valid("Orders"));
  // Case and leading blanks count, but text after the first letter does not: "Orders" passes, "o"
  // and " O" fail.
  for (const char* mode : {"X", "o", "i", "", " O"}) EXPECT_FALSE(order_load_mode_valid(mode)) << mode;
  EXPECT_FALSE(order_load_mode_valid(nullptr));
}

TEST(OrderLoadSettings, MultipleUnitsOnlyWithStock) {
  struct Case {
    const char* value;
    bool stock;
    int mode;
  } cases[] = {{"SELL", true, -1}, {"MULTIPLE", true, 1}, {"YES", true, 1}, {"NO", true, 0},
               {"", true, 0},      {"YES", false, 0},     {"SELL", false, 0}};
  // Without stock the setting has no effect: YES gives 1 with it and 0 without.
  for (const Case& c : cases) EXPECT_EQ(load_unit_mode(c.value, c.stock), c.mode) << c.value << " " << c.stock;
}

TEST(OrderLoadSettings, SettlementKeyGivesPercentageAndDays) {
  struct Case {
    const char* value;
    double percent;
    int days;
  } cases[] = {{"02.50 30", 2.5, 30}, {" 5.00 07", 5.0, 7}, {"2.50 30", 2.5, 0}, {"1.5", 1.5, 0}, {"", 0, 0}, {"10.00 14x", 10.0, 14}};
  for (const Case& c : cases) {
    // Starting from -1 shows that both results are written, even for an empty value.
    double percent = -1;
    int days = -1;
    // The days are read by column, from the seventh character: "2.50 30" is one character short
    // and gives 0 days, not 30.
    settlement_key_terms(c.value, &percent, &days);
    EXPECT_DOUBLE_EQ(percent, c.percent) << c.value;
    EXPECT_EQ(days, c.days) << c.value;
  }
}

TEST(OrderLoadSettings, ForwardOrdersLieBeyondTodayPlusTheForwardDays) {
  const long today = datchk("31/01/25");
  EXPECT_EQ(load_order_status('O', today + 5, today, 5), '5');  // exactly today plus "OPFWDDAYS"
  EXPECT_EQ(load_order_status('O', today + 6, today, 5), '1');  // one day later
  EXPECT_EQ(load_order_status('O', today + 1, today, 0), '1');
  EXPECT_EQ(load_order_status('O', today - 30, today, 0), '5');
  EXPECT_EQ(load_order_status('I', today + 60, today, 0), '7');  // invoices are never forward orders
}
