// Rows that hang on a stored order line: its EC trade statistics and the
// partial-release flag of a bundle's component lines.
#pragma once

struct order_ctx;
struct line_ctx;

// Records the line's EC trade details (not for comments, and only when EC
// trade statistics are in use): product and bundle lines by warehouse and
// product, service lines by service code, once the line is written (and the
// line counter is not 0).
void line_ec_trade_update(order_ctx* order, line_ctx* line);

// Copies the bundle line's partial-release flag into each component line
// that follows it, rewriting them. -1.
int bundle_components_part_release(order_ctx* order, line_ctx* line);
