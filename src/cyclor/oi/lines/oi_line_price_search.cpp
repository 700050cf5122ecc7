// The price search for the product of the line being entered.
#include "src/cyclor/oi/lines/oi_line_price_search.h"

#include <cstdio>

#include "src/pricing/prices/price_search.h"

int oi_line_price_search(int, order_ctx* order, line_ctx* line_ctx, stock_context* stock, int reset) {
  opdet_rec& line = line_ctx->line;
  const bool order_entry = order->mode & order_mode::sales_order;
  const double qty_stock = order_entry ? line.qty_ordered : line.qty_despatched;
  const double qty_line = order_entry ? line.unit_qty_ordered : line.unit_qty_despatched;

  char stock_unit[sizeof line_ctx->item_text - item_unit_offset];
  std::snprintf(stock_unit, sizeof stock_unit, "%s", line_item_unit(*line_ctx));
  char own_list[4] = "   ";
  if (order->customer) std::snprintf(own_list, sizeof own_list, "%.3s", order->customer->price_list);
  const char account_letter[2] = {order->price_point ? order->price_point : ' ', '\0'};

  const opdet_rec before = line;
  price_request request{};
  price_request_from_order(&line, order->header, &request, qty_stock, qty_line, order->currency->stock_value_decimals,
                           order->currency->stock_qty_decimals, order->folio, order->header->price_date,
                           order->unit_mode > 0, order->list_unit_price, stock_unit, own_list, account_letter,
                           line.unit_tax_amount, stock ? &stock->row : nullptr, 0, 0, &line_ctx->line_ext);
  const int kept_multi_unit = request.multi_unit;
  const int kept_price_unit = request.keep_price_unit;
  if (reset) {
    request.multi_unit = 1;
    request.keep_price_unit = 0;
  }
  request.back_order = line.order_line_status[0] == 'B';
  request.orig_chosen = 0;
  const int answer = price_search(&request);
  if (answer <= 0) {
    // The line keeps its prices. Only a missing unit factor fails the line:
    // a product with no price on file is still priced by the operator.
    line = before;
    return answer < 0 ? 0 : 1;
  }
  if (reset) {
    request.multi_unit = kept_multi_unit;
    request.keep_price_unit = kept_price_unit;
  }
  return 1;
}
