// The order totals on the header form "main".
#pragma once

#include "src/cyclor/oi/order_context.h"

// Shows value, gross value, weight, cost, margin (margin_flag -1; then "%"
// heads the margin column of the line form), the order discount
// (discount_flag -1), customs duty, adjusted net, surcharge and volume by
// their switches. Amounts use value_format; decimals round the discount.
// With current_cost (an order valued at cost: customer_internal) the cost
// is shown as the order's value.
void oi_show_totals(const order_totals* totals, const ophead_rec* header, int margin_flag,
                    int discount_flag, const char* value_format, int decimals, int current_cost);
