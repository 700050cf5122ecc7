// The order totals as an invoice or credit-note line is stored.
#include "src/orderlines/line_store/line_store_totals.h"

#include <cstdio>
#include <string>

#include "platform/screen/forms.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/totals/line_totals_count.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/salesledger/customer_internal.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// The decimals fill the "*" of the format: "%20.*f" with 2 and 12.5 gives "12.50" right-aligned in
// 20 characters.
std::string line_store_totals_number(const char* format, int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, decimals, value);
  return text;
}

void show_row(const order_ctx* order, const line_ctx* line) {
  const opdet_rec& row = line->line;
  const currency_ctx& currency = *order->currency;
  const char* form = oi_line_form();
  // An order valued at cost shows the ordered quantity at cost.
  const double shown_value = customer_internal(order->customer_ext) ? row.unit_qty_ordered * row.cost : row.value;
  // A bundle line's value is shown empty, while its quantity, price and weight are still put out.
  const std::string value = opdet_bundle(row) ? "" : line_store_totals_number("%20.*f", currency.value_decimals, shown_value);
  putarray(form, "value", line->row, value.c_str(), 0);
  putarray(form, "quantity", line->row, line_store_totals_number("%20.*f", currency.qty2_decimals, row.unit_qty_despatched).c_str(), 0);
  putarray(form, "price", line->row, line_store_totals_number("%20.*f", currency.value_decimals, row.unit_net_price).c_str(), 0);
  putarray(form, "weight", line->row, line_store_totals_number("%-20.*f", 5, row.weight * row.qty_despatched).c_str(), 0);
  if (order->show_margin == -1) putarray(form, "margin", line->row, line_store_totals_number("%20.*f", 5, row.margin).c_str(), 0);
}

}  // namespace

// A cost of -25 on a net price of 80 becomes 80 - 25 / 100 x 80 = 60. The sign is the only mark of
// a percentage, so a cost of zero or more is an amount and stays; once settled at 60, a second
// call changes nothing.
void line_service_cost(order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  if (!opdet_service(row) || row.cost >= 0) return;
  const double percent = -row.cost;
  row.cost = row.net_price - percent / 100 * row.net_price;
  const opdet_conversion conversion = opdet_unit_conversion(row);
  const char op[2] = {conversion.conv_operator, '\0'};
  // The unit cost is derived from the new cost with the line's own conversion factor and operator;
  // left alone it would still belong to the percentage.
  row.unit_cost = factor_convert_b(row.cost, order->currency->value_decimals, conversion.factor, op);
}

void line_store_discount_pct(opdet_rec& row) {
  if (row.abs_discount[0] != 'Y') line_discount_pct(&row);
}

// Works by difference: the line as it now stands is counted with +1 and the line as read with -1.
// A line read at 100 and stored at 120 moves the totals by 20, a new one by 120, and a deleted one
// by -100 because only the second count runs.
void line_totals_update(order_ctx* order, line_ctx* line, stock_context*) {
  opdet_rec& row = line->line;
  if (line->not_totalled != -1 && !line_to_be_deleted(order, line)) {
    // An order without a legal-paper header is valued against an empty local one, whose flags are
    // dropped on return.
    opheadl_rec no_header{};
    opheadl_rec* header_lp = order->header_lp ? order->header_lp : &no_header;
    header_lp->lp_flags = lp_basis_4(header_lp->lp_flags);
    line_value_tax(&row.value, row.unit_qty_despatched, row.unit_net_price, &row, order->currency->value_decimals,
                   &line->line_lp.row, header_lp, &line->line_ext);
    // The percentage cost and the discount are settled before the amounts are taken for the
    // totals, so that these come from the finished row.
    line_service_cost(order, line);
    line_store_discount_pct(row);
    line_totals_count(order, row, line_amounts_now(order, line, row.qty_despatched), 1, false);
    show_row(order, line);
  }
  // Stands outside the block above on purpose: a deleted or untotalled line must still give back
  // what it had contributed.
  if (line->reading == -1 && line->summary.line_type[0] != opdet_line_type::comment)
    line_totals_count(order, row, line_amounts_before(order, line, line->summary.qty_moved), -1, false);
  // Must follow both counts, since the percentage is worked out from the totals they leave.
  oi_margin_percent(order->totals);
  oi_show_totals(order->totals, order->header, order->show_margin, order->order_discount,
                 order->currency->value_format, order->currency->value_decimals,
                 customer_internal(order->customer_ext));
}
