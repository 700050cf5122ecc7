// The order totals, back-order count and order status kept in step with a
// line as it is stored.
#include "src/orderlines/totals/line_totals_status.h"

#include <cstring>

#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/totals/line_totals_count.h"
#include "src/orderlines/order_status_text.h"
#include "src/orderlines/original_orders/original_order_numbers.h"
#include "src/salesledger/customer_internal.h"

namespace {

bool being_removed(const line_ctx* line) {
  return line->delete_mark == -1 || line->line.line_type[0] == opdet_line_type::deleted;
}

void count(order_ctx* order, const opdet_rec& row, const line_total_amounts& amounts, int sign) {
  line_totals_count(order, row, amounts, sign, true);
  if (order->open_lines) *order->open_lines += sign;
}

void take_out(order_ctx* order, line_ctx* line) {
  opdet_rec& row = line->line;
  // The old bundle link decides how the old amounts count.
  const bool borrowed = line->summary.bundle_link[0] > ' ' && row.bundle_link[0] <= ' ';
  char kept[sizeof row.bundle_link];
  std::memcpy(kept, row.bundle_link, sizeof kept);
  if (borrowed) std::memcpy(row.bundle_link, line->summary.bundle_link, sizeof row.bundle_link);
  count(order, row, line_amounts_before(order, line, line->summary.qty_ordered), -1);
  if (borrowed) std::memcpy(row.bundle_link, kept, sizeof kept);
  if (UsingDA0690()) {
    // The before-image keeps no surcharge or assessable value: the per-unit
    // figures of the line go out on its old quantity, so that a line put
    // back unchanged leaves the totals as they were.
    const double surcharge = line->surcharge_unit * line->summary.qty_ordered;
    order->totals->adjusted_net -= line->assessable_unit * line->summary.qty_ordered;
    order->totals->surcharge -= surcharge;
    order->totals->gross_value -= surcharge;
  }
}

void put_in(order_ctx* order, line_ctx* line) {
  const opdet_rec& row = line->line;
  count(order, row, line_amounts_now(order, line, row.qty_ordered), 1);
  if (UsingDA0690()) {
    const double surcharge = line->surcharge_unit * row.qty_ordered;
    order->totals->adjusted_net += line->assessable_unit * row.qty_ordered;
    order->totals->surcharge += surcharge;
    order->totals->gross_value += surcharge;
  }
}

// The order status follows the count of back-ordered lines.
void status_from_back_orders(ophead_rec& header, int back_orders) {
  char& status = header.status[0];
  if (back_orders > 0) {
    if (status == '2') status = '3';
    else if (status > '4' && status <= '9') status = '4';
  } else {
    if (status == '3') status = '2';
    else if (status == '4') status = '5';
  }
}

int cross_reference_handle(const order_ctx* order) { return order->files ? order->files->oporigx : 0; }

}  // namespace

void order_line_totals_status(order_ctx* order, line_ctx* line, std::int32_t stock_flags) {
  const bool existing = line->reading == -1;
  if (existing && line->summary.line_type[0] != opdet_line_type::comment) take_out(order, line);
  const bool removed = being_removed(line);
  if (!(stock_flags & line_kind::not_totalled) && !removed) put_in(order, line);
  // The header keeps the assessable-value and surcharge totals with the
  // line as it now stands.
  if (UsingDA0690() && order->header_ext) {
    order->header_ext->tot_assess_value = order->totals->adjusted_net;
    order->header_ext->tot_surcharge = order->totals->surcharge;
  }
  oi_margin_percent(order->totals);
  oi_show_totals(order->totals, order->header, order->show_margin, order->order_discount,
                 order->currency->value_format, order->currency->value_decimals,
                 customer_internal(order->customer_ext));

  ophead_rec& header = *order->header;
  if (header.status[0] == 'S' || header.status[0] == 'Q') return;
  if (order->back_order_lines) {
    int& back_orders = *order->back_order_lines;
    if (existing && line->summary.line_status[0] == opdet_line_status::back_order) --back_orders;
    if (!removed && line->line.order_line_status[0] == opdet_line_status::back_order) ++back_orders;
    // A part order keeps no back orders of its own: its original order does.
    if (is_split_order_part(cross_reference_handle(order), header.order_no)) back_orders = 0;
    status_from_back_orders(header, back_orders);
  }
  // An original order shows no further than back-ordered; a deleted one
  // stays deleted.
  if (header.status[0] > '4' && header.status[0] != '9' && is_orig_order(cross_reference_handle(order), header.order_no))
    header.status[0] = '4';
  show_order_status("main", header.status, order->mode, header.hold_indicator);
}
