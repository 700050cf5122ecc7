// The order totals as an invoice or credit-note line is stored: the line
// valued on its despatched quantity, shown on its row and counted in place
// of the line as it was read.
#pragma once

struct order_ctx;
struct line_ctx;
struct opdet_rec;
struct stock_context;

// Unless the line is not to be totalled or is being deleted: values it on
// its despatched quantity, settles a service line's percentage cost, adds
// it to the totals and shows its value, quantity, price, weight (and margin)
// on its row. An existing line that was no comment then takes its
// before-image out; the margin is worked out and the totals shown.
void line_totals_update(order_ctx* order, line_ctx* line, stock_context* stock);

// A service line whose cost is below zero holds a percentage below its
// price: cost := price - p / 100 x price, and its cost in the line's unit
// follows.
void line_service_cost(order_ctx* order, line_ctx* line);

// The stored discount follows the line's list price and price: (list -
// price) / list x 100 (0 without a list price). A discount held as a fixed
// amount (flag "Y") is kept as it is.
void line_store_discount_pct(opdet_rec& row);
