// Removing an order line: its stock given back, the line marked deleted in
// sales order entry, and the rows other tables keep for it removed.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// -1 done; 0 when the stock row is locked by another user or the stock
// movement asked for the transaction to be started again (master database
// or DA0651). In sales order entry the line becomes type "D" with zero
// quantities and amounts; the caller rewrites it.
int oi_remove_line(order_ctx* order, line_ctx* line, stock_context* stock);
