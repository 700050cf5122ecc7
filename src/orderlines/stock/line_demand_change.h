// The supplier-demand change row of a stored line whose demand is made to
// order: one row for what changed since the line was read.
#pragma once

struct order_ctx;
struct line_ctx;

// The change code of an amended line against its before-image: stock key
// (warehouse or product) first, then the ordered quantity (up, down), then
// the requested ship date (earlier, later; a blank date counts as day 0);
// 0 when none of them changed.
int line_demand_change_code(const line_ctx* line);

// With transport planning in use, an existing line of demand type "C" that
// changed gets its demand-supply row.
void line_demand_change_write(const order_ctx* order, const line_ctx* line);
