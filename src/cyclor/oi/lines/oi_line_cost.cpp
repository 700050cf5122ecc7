// The cost of an order line in its own unit.
#include "src/cyclor/oi/lines/oi_line_cost.h"

#include "src/cyclor/oi/order_context.h"
#include "src/pricing/units/factor_conversion.h"

void oi_line_cost(const order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  const opdet_conversion unit = opdet_unit_conversion(row);
  const char op[2] = {unit.conv_operator, '\0'};
  row.unit_cost = factor_convert_b(row.cost, order->currency->value_decimals, unit.factor, op);
}
