// The discount percentage of an order line.
#include "src/common/lines/line_discount_pct.h"

#include "platform/core/values/numbers.h"

void line_discount_pct(opdet_rec* line) {
  const double list = line->list_price;
  line->discount = list != 0 ? vemoround((list - line->net_price) / list * 100, 5, 0) : 0;
}
