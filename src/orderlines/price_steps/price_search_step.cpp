// The price-search step of line entry.
#include "src/orderlines/price_steps/price_search_step.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "src/cyclor/oi/lines/oi_line_texts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/detail_steps/details_prompts.h"
#include "src/orderlines/price_steps/price_step_values.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/prices/price_search.h"

namespace {

// The pricing unit with its operator and factor, and the list and net
// prices per pricing unit.
void take_pricing_unit(opdet_rec& row, const opdet_rec& found) {
  // Finds the price of a line's product and decides how much of the result the line may take. The
  // search works on a copy of the row, and the helpers then copy groups of fields back: everything
  // for a new line, less for an existing one, so that agreed prices survive. Afterwards the price
  // texts are refreshed and the list price is kept for the price entry to compare with. When a
  // work context is given, the details prompts are prepared if they are not yet.
  std::memcpy(row.alt_unit, found.alt_unit, sizeof row.alt_unit);
  std::memcpy(row.alt_conv_operator, found.alt_conv_operator, sizeof row.alt_conv_operator);
  row.alt_conv_factor = found.alt_conv_factor;
  row.search_list_price = found.search_list_price;
  row.search_net_price = found.search_net_price;
}

void take_list_and_net(opdet_rec& row, const opdet_rec& found) {
  row.list_price = found.list_price;
  row.net_price = found.net_price;
  row.unit_list_price = found.unit_list_price;
  row.unit_net_price = found.unit_net_price;
}

// A new line takes every price the search found.
void take_all_prices(opdet_rec& row, const opdet_rec& found) {
  take_pricing_unit(row, found);
  take_list_and_net(row, found);
  row.discount = found.discount;
  row.unit_discount = found.unit_discount;
  row.search_discount = found.search_discount;
  std::memcpy(row.abs_discount, found.abs_discount, sizeof row.abs_discount);
}

// The order is priced in a currency of its own.
bool currency_pricing(const order_ctx* order) {
  const char* code = order->currency->currency_code;
  // An empty code and one of three blanks both mean that the order has no currency of its own.
  return code[0] != '\0' && std::strncmp(code, "   ", 3) != 0;
}

}  // namespace

int linestep_price_search(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& row = line->line;
  const bool existing = line->reading == -1;
  // This changes the row itself and has to come before the quantities are read and the row is
  // copied for the search.
  if ((order->mode & order_mode::returned_goods) && existing && row.reclaim_code[0] == 'X')
    orderlines_upper_calls().line_negate_amounts(&row);

  const bool entry = price_steps_order_entry(order);
  const double quantity = entry ? row.qty_ordered : row.qty_despatched;
  // A new line passes 1e-9, a second quantity that is practically nothing yet not zero.
  const double second = existing ? (entry ? row.unit_qty_ordered : row.unit_qty_despatched) : 1e-9;
  // The back-order pick quantity: a picked back-order line is priced for
  // the pick without the quantity question.
  const double pick = row.unit_tax_amount;
  // The sign carries the back-order state: a pick of 5 on a line with status B is passed as -5, on
  // another line as 5, and a pick of 0 stays 0.
  const double search_quantity = row.order_line_status[0] == 'B' && pick > 0 ? -pick : pick;

  // The found prices land in this copy, so the row gets only what is copied back below.
  opdet_rec found = row;
  opdet_xstruct found_ext = line->line_ext;
  char stock_unit[sizeof line->item_text - item_unit_offset];
  std::snprintf(stock_unit, sizeof stock_unit, "%s", line_item_unit(*line));
  // Three blanks stand for no price list when the order has no customer.
  char own_list[4] = "   ";
  if (order->customer) std::snprintf(own_list, sizeof own_list, "%.3s", order->customer->price_list);
  const char account_letter[2] = {order->price_point ? order->price_point : ' ', '\0'};
  price_request request{};
  price_request_from_order(&found, order->header, &request, quantity, second, order_price_decimals(order),
                           order->currency->stock_qty_decimals, order->folio, order->header->price_date,
                           order->unit_mode > 0, order->list_unit_price, stock_unit, own_list, account_letter,
                           search_quantity, work ? &work->row : nullptr, 0, 0, &found_ext);
  // Set after the request has been filled, and before a changed product clears the status below.
  request.back_order = row.order_line_status[0] == 'B';

  const bool key_changed = existing && line_stock_key_changed(line);
  // Discount and status belonged to the old warehouse or product. They are cleared before the
  // search, so they stay cleared even when it fails.
  if (key_changed) {
    row.discount = row.unit_discount = row.search_discount = 0;
    row.order_line_status[0] = ' ';
  }
  if (price_search(&request) == -1) return -1;
  // The extension was searched on a copy as well, so this field has to be carried back by hand.
  if (LegalPaperIndia())
    std::memcpy(line->line_ext.excise_included, found_ext.excise_included, sizeof found_ext.excise_included);

  price_text_block& texts = line_price_texts(*line);
  if (!existing) {
    take_all_prices(row, found);
    texts.special_pct = found.discount == 0 ? 0 : -found.discount;
    // The texts are formatted from the row, so they have to follow the copying of the prices.
    oi_price_texts(order->list_unit_price, line->two_units, order->currency, &row, &texts);
    oi_new_line_defaults(order, line);
  } else {
    // In an order with its own currency an existing line keeps its pricing unit and the prices per
    // that unit.
    if (!currency_pricing(order)) take_pricing_unit(row, found);
    // A line fetched as type C keeps its list price, net price and texts, even when its product
    // changed.
    if (line->summary.line_type[0] != 'C') {
      if (key_changed) take_list_and_net(row, found);
      oi_line_price_show(order, line);
    }
  }
  // Read from the text, not the row, so that price entry compares the typed list price with what
  // was displayed; both are taken at the price decimals.
  numchk(texts.list_group[2], &line->list_price_before, order_price_decimals(order));
  if (work && !work->details_prepared) line_details_prompts(order, line, work);
  return 1;
}
