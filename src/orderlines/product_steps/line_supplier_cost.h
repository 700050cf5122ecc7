// Supplier cost prices (DA0398) of the stock lines entered on an order: the
// line's warehouse must have one, and a new line takes its cost from it and
// its prices and cost into the order's currency at its rate.
#pragma once

#include "src/pricing/costing/supplier_line_cost.h"

struct order_ctx;
struct line_ctx;
struct stock_rec;

// The order's currency terms for a supplier cost price.
supplier_cost_terms order_supplier_terms(const order_ctx* order);

// With supplier cost prices the warehouse of the line must have one at
// today's date: it is kept in the line's cost-of-sales data; a refusal is
// shown (retry mode 3). True when found or without the feature.
bool line_supplier_cost_found(order_ctx* order, line_ctx* line);

// List price, price and cost a new stock line takes from its stock row, in
// the order's currency. With supplier cost prices the cost is the supplier's
// (`supplier_unit_cost` at the order's cost date) and all three are
// converted at the rate of the line's cost-of-sales data (filled by
// `line_supplier_cost_found`); otherwise the cost is the stock unit cost and
// the order's own rate converts them.
void line_stock_prices(order_ctx* order, line_ctx* line, const stock_rec& stock);
