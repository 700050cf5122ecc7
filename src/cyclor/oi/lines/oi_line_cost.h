// The cost of an order line in its own unit, worked out from its cost per
// stock unit.
#pragma once

struct order_ctx;
struct line_ctx;

// The line's cost in its unit := its cost per stock unit converted by the
// unit factor and operator, rounded to the order currency's decimals.
void oi_line_cost(const order_ctx* order, line_ctx* line);
