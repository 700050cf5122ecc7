// New prices of a repriced order line.
#include "src/cyclor/reprice_line.h"

#include "platform/core/values/numbers.h"

// Carries a line's discount over to a new list price, judging it by the line's old prices.
double reprice_net_price(const opdet_rec& line, double new_price) {
  if (line.list_price == line.net_price) return new_price;
  // The percentage is signed: -10 on a new price of 120 gives 108.
  if (line.discount != 0) return vemoround((100 + line.discount) * new_price / 100, 2, 0);
  if (row_text(line.abs_discount) == "Y") return new_price - (line.list_price - line.net_price);
  return new_price;
}

void reprice_line_prices(opdet_rec& line, double new_price) {
  // Must come before list_price is overwritten, because the net price is worked out from the old
  // list price.
  line.net_price = reprice_net_price(line, new_price);
  line.list_price = new_price;
  line.unit_list_price = line.search_list_price = line.list_price;
  line.unit_net_price = line.search_net_price = line.net_price;
  line.unit_discount = line.search_discount = line.discount;
}
