// Unit-of-sale prices of an order line.
#include "src/pricing/prices/line_unit_prices.h"

#include "src/pricing/units/factor_conversion.h"

// Fills the line's unit prices, cost and discount from its own values through the conversion
// factor and operator.
void line_values_convert(opdet_rec* line, int decimals) {
  const double factor = line->conv_factor;
  // A factor of 0 counts as no conversion, just like 1, so the values are copied unchanged.
  if (factor == 0 || factor == 1) {
    line->unit_list_price = line->list_price;
    line->unit_net_price = line->net_price;
    line->unit_discount = line->discount;
    line->unit_cost = line->cost;
    return;
  }
  const char* op = line->conv_operator;
  line->unit_list_price = factor_convert_b(line->list_price, decimals, factor, op);
  line->unit_net_price = factor_convert_b(line->net_price, decimals, factor, op);
  line->unit_cost = factor_convert_b(line->cost, decimals, factor, op);
  const bool fixed_amount = line->abs_discount[0] != '\0' && line->abs_discount[0] != ' ';
  const bool discounted = line->net_price != 0 && line->net_price != line->list_price;
  // Only a fixed amount on a line whose net price differs from list is converted; otherwise the
  // discount is copied as it stands.
  line->unit_discount =
      discounted && fixed_amount ? factor_convert_b(line->discount, decimals, factor, op) : line->discount;
}
