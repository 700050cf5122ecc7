// The customer's other open orders for the product of the line being
// entered.
#pragma once

struct order_ctx;
struct line_ctx;

// Reads the headers of the order's customer (by customer) and, for every
// other order with a status up to "6", its lines: each product line of the
// line's warehouse and product is shown in the pop-up "outstanding_order"
// (order, stock key, customer, ordered quantity in its unit, unit). Only
// warns; the tables it opens for the search are closed again.
void outstanding_orders_warn(const order_ctx* order, const line_ctx* line);
