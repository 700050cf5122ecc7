// Net prices and price triples of repriced lines.
#include <gtest/gtest.h>

#include <cstring>

#include "src/cyclor/reprice_line.h"

namespace {

// Checks the arithmetic that carries a line's discount over to a new list price. A Case holds the
// old prices and discount, reprice_line_line_of turns them into a row, and the tests compare the
// repriced figures. Cases are filled by position, so the order of the fields matters.
struct Case {
  const char* name;
  double list, net, discount;
  const char* abs_discount;
  double new_price, expected_net;
};

opdet_rec reprice_line_line_of(const Case& c) {
  opdet_rec line = opdet_new();
  line.list_price = c.list;
  line.net_price = c.net;
  line.discount = c.discount;
  set_row_text(line.abs_discount, c.abs_discount);
  return line;
}

}  // namespace

TEST(RepriceLine, NetPriceKeepsTheDiscount) {
  // A discount of -10 takes 10 percent off: 11.11 gives 9.999, rounded to 10.00. With flag "Y" the
  // old difference of 100 - 95 = 5 is kept, so 120 gives 115.
  const Case cases[] = {
      {"percentage", 100, 90, -10, "", 120, 108.00},
      {"percentage rounds to 2 decimals", 10, 9, -10, "", 11.11, 10.00},
      {"absolute amount stays", 100, 95, 0, "Y", 120, 115},
      {"amount without flag is dropped", 100, 95, 0, "N", 120, 120},
      {"no discount", 50, 50, 0, "", 60, 60},
      {"equal prices ignore a stale percentage", 50, 50, -10, "", 60, 60},
      {"price 0", 100, 90, -10, "", 0, 0},
      {"surcharge", 100, 105, 5, "", 200, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(reprice_net_price(reprice_line_line_of(c), c.new_price), c.expected_net);
  }
}

TEST(RepriceLine, TriplesFollowTheNewPrices) {
  // Only the first triple is filled beforehand; the unit and search prices must come from
  // reprice_line_prices.
  opdet_rec line = reprice_line_line_of({"", 100, 90, -10, "", 0, 0});
  reprice_line_prices(line, 120);
  EXPECT_DOUBLE_EQ(line.list_price, 120);
  EXPECT_DOUBLE_EQ(line.net_price, 108);
  EXPECT_DOUBLE_EQ(line.discount, -10);
  EXPECT_DOUBLE_EQ(line.unit_list_price, 120);
  EXPECT_DOUBLE_EQ(line.unit_net_price, 108);
  EXPECT_DOUBLE_EQ(line.unit_discount, -10);
  EXPECT_DOUBLE_EQ(line.search_list_price, 120);
  EXPECT_DOUBLE_EQ(line.search_net_price, 108);
  EXPECT_DOUBLE_EQ(line.search_discount, -10);
}
