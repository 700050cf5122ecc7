// Rows that hang on a stored order line.
#include "src/orderlines/line_store/line_store_related.h"

#include <cstdio>
#include <cstring>

#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/upper_calls.h"
#include "src/stock/rows/stock_key.h"
#include "src/tax/ec/details/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"

// The item is the service code cut to 20 characters, or the 22-character stock key. The detail is
// filed under the line's own key, 14 characters taken from order_no onwards: the order number's 10
// and the line number behind it. That is why the row must have its final number before this is
// called.
void line_ec_trade_update(order_ctx* order, line_ctx* line) {
  const opdet_rec& row = line->line;
  if (ec_trade_active() != -1 || opdet_comment(row)) return;
  const bool service = opdet_service(row);
  char item[23];
  if (service)
    std::snprintf(item, sizeof item, "%.20s", row.product);
  else
    set_stock_key(item, row.warehouse, row.product);
  if (line->last_line == 0) return;
  // Called once the line is written: its row holds its key.
  char key[16];
  std::snprintf(key, sizeof key, "%.14s", row.order_no);
  ec_detail_update(key, order->header->customer, item,
                   service ? ec_item_kind::sales_service : ec_item_kind::stock_product, nullptr,
                   ec_line_kind::sales_order, 1, order->currency->value_decimals, 0, 0, row.weight, 0, 0, nullptr,
                   0, nullptr);
}

// Hands bundle_components_each a callback that changes only the flag in each component's
// extension; the component's row is left alone. The result is whatever that routine returns.
int bundle_components_part_release(order_ctx* order, line_ctx* line) {
  const char* flag = line->line_ext.partial_release;
  return orderlines_upper_calls().bundle_components_each(
      order, line->line, [&](opdet_rec&, opdet_xstruct& component_ext) {
        std::memcpy(component_ext.partial_release, flag, sizeof component_ext.partial_release);
      });
}
