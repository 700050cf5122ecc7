// The price and discount typed on an order line: percentages, amounts off,
// the special-price and free-of-charge words, and the entries refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "tools/run_company.h"
#include "src/pricing/prices/price_entry.h"
#include "src/pricing/prices/price_texts.h"

namespace {

// A line on list 100 (all units) with a net price of 95 and VAT.
opdet_rec line_on_list_100() {
  opdet_rec line{};
  line.list_price = line.unit_list_price = line.search_list_price = 100;
  line.net_price = line.unit_net_price = line.search_net_price = 95;
  line.value = 190;
  line.vat_amount = 38;
  line.vat_rate = 20;
  std::strcpy(line.abs_discount, " ");
  return line;
}

}  // namespace

TEST(PriceEntry, DiscountEntriesOnAListPriceOf100) {
  const struct {
    const char* discount;
    int taken;
    int error;
    double net;       // every unit
    double discount_value;  // every unit
    double pct;
    const char* flag;
    const char* text_after;
    double value;
  } cases[] = {
      {"10%", 1, 0, 90.00, -10, 10, " ", "10%", 190},
      {"  12.5", 1, 0, 87.50, 0, 0, "Y", "", 190},
      {"120", 0, 2, 0, 0, 0, "Y", "120", 190},
      {"101%", 0, 2, 0, 0, 0, " ", "101%", 190},
      {"12ab", 0, 2, 0, 0, 0, " ", "12AB", 190},
      {"0%", 1, 0, 95, 0, 0, " ", "", 190},
      {"", 1, 0, 100, 0, 0, " ", "", 190},
      {"spec", 1, 0, 95, 0, 0, " ", "SPEC", 190},
      {"Spe", 1, 0, 95, 0, 0, " ", "SPE", 190},  // as a specially priced line shows it
      {"sp", 0, 2, 0, 0, 0, " ", "SP", 190},
      {"free", 1, 0, 0, 0, 0, " ", "FREE", 0},
      {"free of", 0, 2, 0, 0, 0, " ", "FREE OF", 190},  // only the word itself counts
  };
  // Each refusal pops up once.
  fixture::RunCompany company("", "price_entry", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  for (const auto& c : cases) {
    opdet_rec line = line_on_list_100();
    char typed[32];
    std::snprintf(typed, sizeof typed, "%s", c.discount);
    double pct = -1;
    int error = 0;
    const int taken = line_price_entry(&line, "100", typed, &pct, "EA", 2, 0, 0, &error);
    EXPECT_EQ(taken, c.taken) << c.discount;
    EXPECT_EQ(error, c.error) << c.discount;
    EXPECT_STREQ(typed, c.text_after) << c.discount;
    EXPECT_STREQ(line.abs_discount, c.flag) << c.discount;
    if (!c.taken) continue;
    for (double net : {line.net_price, line.unit_net_price, line.search_net_price}) EXPECT_DOUBLE_EQ(net, c.net) << c.discount;
    for (double d : {line.discount, line.unit_discount, line.search_discount})
      EXPECT_DOUBLE_EQ(d, c.discount_value) << c.discount;
    EXPECT_DOUBLE_EQ(pct, c.pct) << c.discount;
    EXPECT_DOUBLE_EQ(line.value, c.value) << c.discount;
    EXPECT_DOUBLE_EQ(line.vat_amount, c.value == 0 ? 0 : 38) << c.discount;
    EXPECT_DOUBLE_EQ(line.list_price, 100) << c.discount;  // lists kept
  }
  const std::string shown = company.capture();
  for (const char* message : {"greater than the price", "not a valid amount", "percentage such as 10%"})
    EXPECT_NE(shown.find(message), std::string::npos) << message;
}

TEST(PriceEntry, TheListPriceGoesToTheStockUnitThroughTheLineFactor) {
  fixture::RunCompany company("", "price_entry_units", {}, "<ENTER>\n");
  opdet_rec line = line_on_list_100();
  line.conv_factor = 12;  // a box of 12 stock units
  std::strcpy(line.conv_operator, "*");
  char typed[16] = "10%";
  double pct = 0;
  int error = 0;
  ASSERT_EQ(line_price_entry(&line, "120", typed, &pct, "EA", 2, 1, 0, &error), 1);
  EXPECT_DOUBLE_EQ(line.unit_list_price, 120);
  EXPECT_DOUBLE_EQ(line.list_price, 10);
  EXPECT_DOUBLE_EQ(line.net_price, 9);
  EXPECT_DOUBLE_EQ(line.unit_net_price, 108);
  char bad[8] = "";
  EXPECT_EQ(line_price_entry(&line, "12x", bad, &pct, "EA", 2, 1, 0, &error), 0);  // "list_price_invalid"
  EXPECT_NE(company.capture().find("The list price is not a valid amount"), std::string::npos);
}

// The discount text a line shows, typed back as it stands, is taken as
// what it shows: a percentage stays a percentage, no discount stays none.
TEST(PriceEntry, TheShownDiscountTypedBackIsTakenAsShown) {
  fixture::RunCompany company("", "price_texts_back");
  const struct {
    double special_pct, net;
    double pct_after, net_after;
  } cases[] = {{10, 90, 10, 90}, {0, 100, 0, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.special_pct);
    price_text_group texts[2]{};
    price_texts_format(texts, c.special_pct, 0, 0, 0, 0, c.net, 100, " ", "%12.2f", 0, 0);
    opdet_rec line = line_on_list_100();
    char typed[32];
    std::snprintf(typed, sizeof typed, "%s", texts[0][0]);
    double pct = -1;
    int error = 0;
    EXPECT_EQ(line_price_entry(&line, texts[0][2], typed, &pct, "EACH", 2, 0, 0, &error), 1) << texts[0][0];
    EXPECT_DOUBLE_EQ(line.net_price, c.net_after) << texts[0][0];
    if (c.special_pct != 0) {
      EXPECT_DOUBLE_EQ(pct, c.pct_after);
    }
  }
}
