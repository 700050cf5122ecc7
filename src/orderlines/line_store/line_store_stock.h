// The stock work that follows the store of an order line in order entry:
// the cost-queue allocation on a committed order and the stock row of the
// line as it was read.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Under LIFO or FIFO costing on the master database (or deferred stock
// updates), a product line with an allocation that is no bundle component
// gets its cost-queue allocation: the header is rewritten and the order
// committed first, then read again with lock in a new transaction.
void line_cost_queue_allocation(order_ctx* order, line_ctx* line, stock_context* stock);

// For an existing product line of an order that moves stock (not standard
// orders and quotations, not bundle lines): the stock row of the line as it
// was read is locked, the old allocation taken off it (not for credit
// reclaims nor the load's bundle allocation) and the row rewritten. A row
// that cannot be read ends the run.
void line_stock_update(order_ctx* order, line_ctx* line, stock_context* stock);
