// Unit-of-sale prices of an order line from its stock-unit prices.
#include <gtest/gtest.h>

#include <cstring>

#include "src/pricing/prices/line_unit_prices.h"

namespace {

// The prices of an order line per stock unit are converted to prices per unit of sale and compared
// case by case. The helper fills a zeroed line with the case's factor, operator, prices and
// discount flag, and a cost of 1.234. It presets the four unit fields to -1, so a field the
// conversion fails to write shows up as a wrong value.
opdet_rec priced_line(double factor, const char* op, double list, double net, double discount, const char* fixed) {
  opdet_rec line{};
  line.conv_factor = factor;
  std::strcpy(line.conv_operator, op);
  std::strcpy(line.abs_discount, fixed);
  line.list_price = list;
  line.net_price = net;
  line.discount = discount;
  line.cost = 1.234;
  line.unit_list_price = line.unit_net_price = line.unit_discount = line.unit_cost = -1;
  return line;
}

// A box of 12 turns list 2.5 into 30, net 2 into 24 and cost 1.234 into 14.808, rounded to 14.81.
// The discount 0.5 becomes 6 only with the flag "Y" and a net price that is neither 0 nor equal to
// the list price; otherwise it is copied as it stands, as a percentage of 20 must be.
TEST(LineValuesConvert, ConvertsByFactorAndDiscountOnlyWhenFixedAndApplied) {
  struct Case {
    const char* what;
    double factor;
    const char* op;
    double list, net, discount;
    const char* fixed;
    double unit_list, unit_net, unit_discount, unit_cost;
  } cases[] = {
      {"factor 0 copies", 0, "*", 2.5, 2, 0.5, "Y", 2.5, 2, 0.5, 1.234},
      {"factor 1 copies unrounded", 1, "/", 2.555, 2, 0.5, "Y", 2.555, 2, 0.5, 1.234},
      {"box of 12: fixed discount converted", 12, "*", 2.5, 2, 0.5, "Y", 30, 24, 6, 14.81},
      {"percentage discount copied", 12, "*", 2.5, 2, 20, " ", 30, 24, 20, 14.81},
      {"empty flag counts as blank", 12, "*", 2.5, 2, 20, "", 30, 24, 20, 14.81},
      {"net equal to list: discount copied", 12, "*", 2.5, 2.5, 0.5, "Y", 30, 30, 0.5, 14.81},
      {"net 0: discount copied", 12, "*", 2.5, 0, 0.5, "Y", 30, 0, 0.5, 14.81},
      {"divided unit, rounded", 3, "/", 10, 8, 2, "Y", 3.33, 2.67, 0.67, 0.41},
  };
  for (const auto& c : cases) {
    opdet_rec line = priced_line(c.factor, c.op, c.list, c.net, c.discount, c.fixed);
    line_values_convert(&line, 2);
    EXPECT_DOUBLE_EQ(line.unit_list_price, c.unit_list) << c.what;
    EXPECT_DOUBLE_EQ(line.unit_net_price, c.unit_net) << c.what;
    EXPECT_DOUBLE_EQ(line.unit_discount, c.unit_discount) << c.what;
    EXPECT_DOUBLE_EQ(line.unit_cost, c.unit_cost) << c.what;
    EXPECT_DOUBLE_EQ(line.list_price, c.list) << c.what << ": stock-unit prices stay";
  }
}

}  // namespace
