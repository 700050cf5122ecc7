// Line amounts, special prices, issue cost, saved values and product volume.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/datafile/access/file_open.h"
#include "src/stock/stock_settings.h"
#include "tools/run_company.h"

// These tests check the small calculations behind an order line: copying its amounts to and from a
// row, showing a special price as a discount, and working out issue cost, product volume and net
// price. Most build a row or context by hand, call one function and compare the numbers. The
// saved-amount and saved-field tests instead depend on values kept between calls, where action 2
// stores, 1 copies out and 0 clears. The issue-cost test works through the global stock_settings,
// so it must put that back before it ends.
TEST(LineAmounts, PutAndGetCarryAllNineAmountsAndTheTaxFlag) {
  const line_amounts amounts{1, 2, 3, 4, 5, 6, 7, 8, 9, "Y"};
  opdet_rec line{};
  oi_put_line_amounts(&line, &amounts);
  EXPECT_DOUBLE_EQ(line.unit_list_price, 1);
  EXPECT_DOUBLE_EQ(line.discount, 6);
  EXPECT_DOUBLE_EQ(line.search_discount, 9);
  EXPECT_STREQ(line.vat_ind, "Y");
  line_amounts back{};
  oi_get_line_amounts(&line, &back);
  // The comparison is by bytes, so whatever follows the terminator in the flag's buffer has to
  // survive the round trip too.
  EXPECT_EQ(std::memcmp(&back, &amounts, sizeof back), 0);
}

TEST(LineAmounts, PricingUnitPricesTakeTheUnitOfSale) {
  opdet_rec line{};
  line.unit_list_price = 12;
  line.unit_net_price = 10;
  // A net price below list gives a negative discount here: (10 - 12) / 12 is -16.67%.
  line.unit_discount = -16.67;
  std::strcpy(line.unit, "BOX12");
  oi_pricing_unit_prices(&line);
  EXPECT_DOUBLE_EQ(line.search_list_price, 12);
  EXPECT_DOUBLE_EQ(line.search_net_price, 10);
  EXPECT_DOUBLE_EQ(line.search_discount, -16.67);
  EXPECT_STREQ(line.alt_unit, "BOX12 ");
}

TEST(SpecialPrice, AsADiscountPercentageWithTheSwitch) {
  fixture::RunCompany company("", "special-price-on", {"DA0450"});
  const struct {
    double list, net;
    // A non-zero sign adds "%" to the text; with 0, prices 80 and 70 give the bare "12.5".
    int sign;
    double percentage;
    const char* text;
  } cases[] = {
      {100, 90, 1, 10, "10%"},
      {80, 70, 0, 12.5, "12.5"},
      {3, 2, 1, 33.33, "33.33%"},
      {100, 105, 1, -5, "-5%"},     // above the list price
      {0, 10, 1, 0, "Spe"},         // no list price: the abbreviation
      {-5, 10, 1, 0, "Spe"},
  };
  for (const auto& c : cases) {
    char text[32] = {};
    // The percentage is the reduction over the list price, to two decimals: (3 - 2) / 3 gives
    // 33.33.
    EXPECT_DOUBLE_EQ(oi_special_price_pct(text, c.list, c.net, c.sign), c.percentage) << c.list;
    EXPECT_STREQ(text, c.text) << c.list;
  }
}

TEST(SpecialPrice, WithoutTheSwitchOnlyTheAbbreviation) {
  fixture::RunCompany company("", "special-price-off");
  char text[32] = {};
  EXPECT_DOUBLE_EQ(oi_special_price_pct(text, 100, 90, 1), 0);
  EXPECT_STREQ(text, "Spe");
}

TEST(IssueCost, ElementsOfTheLastIssue) {
  // The total of 100 less 10 labour, 20 overhead and 30 outwork leaves 40, which is what the
  // letter M yields.
  stock_settings.move_value = 100;
  stock_settings.move_labour = 10;
  stock_settings.move_overhead = 20;
  stock_settings.move_outwork = 30;
  const struct {
    const char* letters;
    double cost;
  } cases[] = {{"", 100},  {"   ", 100}, {"L", 10},  {"O", 20},  {"S", 30},
               {"M", 40},  {"LL", 20},   {"LOS", 60}, {"LOSM", 100}, {"X", 0}};
  // Each letter adds its element, so a repeat counts twice (LL is 20), an unknown letter adds
  // nothing, and blank letters mean the whole 100.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(oi_issue_cost(c.letters), c.cost) << c.letters;
  stock_settings = stock_settings_rec{};
}

TEST(SavedAmounts, StoreCopyClearAndIgnoreOtherActions) {
  double first = 12.5, second = -3;
  oi_saved_amounts(&first, &second, 2);
  double a = 0, b = 0;
  oi_saved_amounts(&a, &b, 1);
  EXPECT_DOUBLE_EQ(a, 12.5);
  EXPECT_DOUBLE_EQ(b, -3);
  double other1 = 99, other2 = 98;
  oi_saved_amounts(&other1, &other2, 7);
  EXPECT_DOUBLE_EQ(other1, 99);
  oi_saved_amounts(&a, &b, 1);
  EXPECT_DOUBLE_EQ(a, 12.5);
  oi_saved_amounts(nullptr, nullptr, 0);
  oi_saved_amounts(&a, &b, 1);
  EXPECT_DOUBLE_EQ(a, 0);
  EXPECT_DOUBLE_EQ(b, 0);
}

TEST(ProductVolume, FromTheRowOrReadByExactKey) {
  fixture::RunCompany company(R"(
table stock.m
row
  warehouse "01"
  product "BOX"
  1226 0.5
  1234 2.0
  1242 3.0
row
  warehouse "01"
  product "BOXES"
  1226 1.0
  1234 1.0
  1242 1.0
)",
                         "product-volume");
  stock_rec row{};
  row.dimensions[0] = 2;
  row.dimensions[1] = 3;
  row.dimensions[2] = 4;
  EXPECT_DOUBLE_EQ(oi_product_volume(&row, -1, "", ""), 24);
  const int handle = FileHandle(stock_file, 1);
  EXPECT_DOUBLE_EQ(oi_product_volume(nullptr, handle, "01", "BOX"), 3);
  // BOXE sorts between BOX and BOXES, so a read that settled for the next key would return the
  // volume of BOXES, 1, instead of 0.
  EXPECT_DOUBLE_EQ(oi_product_volume(nullptr, handle, "01", "BOXE"), 0);  // a near key
  EXPECT_DOUBLE_EQ(oi_product_volume(nullptr, handle, "02", "BOX"), 0);
}

TEST(LineNetPrice, FromThePricingPriceByTheFactorInTheCostDecimals) {
  currency_ctx currency{};
  currency.stock_value_decimals = 2;
  currency.value_decimals = 3;
  order_ctx order{};
  order.currency = &currency;
  line_ctx line{};
  line.line.search_net_price = 12;
  line.line.unit_net_price = 99;
  line.line.conv_factor = 7;
  std::strcpy(line.line.conv_operator, "*");
  oi_line_net_price(&order, &line);
  EXPECT_DOUBLE_EQ(line.line.unit_net_price, 12);
  // The "*" operator divides here: 12 / 7 is 1.714..., cut to the two stock_value_decimals while
  // currency_cost_decimals is 0.
  EXPECT_DOUBLE_EQ(line.line.net_price, 1.71);
  currency.currency_cost_decimals = 1;
  oi_line_net_price(&order, &line);
  EXPECT_DOUBLE_EQ(line.line.net_price, 1.714);
}

TEST(SavedFields, EightSlotsOfLineKeys) {
  char key[17] = "000101       1";
  oi_saved_fields(1, key, 2);
  std::strcpy(key, "000101       8");
  oi_saved_fields(8, key, 2);
  char out[17] = {};
  oi_saved_fields(1, out, 1);
  EXPECT_STREQ(out, "000101       1");
  oi_saved_fields(8, out, 1);
  EXPECT_STREQ(out, "000101       8");
  oi_saved_fields(9, key, 2);  // outside the array: nothing stored
  // Action 0 needs neither a valid slot nor a buffer, and slot 8 reads back empty after it.
  oi_saved_fields(0, nullptr, 0);
  oi_saved_fields(8, out, 1);
  EXPECT_STREQ(out, "");
}
