// Removing an order line: its stock given back, the line marked deleted in
// sales order entry, and the rows other tables keep for it removed.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// -1 done; 0 when the line is abandoned and stays: the stock row is locked by
// another user or the stock movement asked for the transaction to be started
// again (master database or DA0651), or the operator gave up a receipt that
// needed a bin. In sales order entry the line becomes type "D" with zero
// quantities and amounts; the caller rewrites it.
int oi_remove_line(order_ctx* order, line_ctx* line, stock_context* stock);

// The free-of-charge lines generated for the line (their stock effect
// given back, their history rows erased) and the line's stored "DISC"
// charges; document flags and the back-order counter as for
// free_qty_lines_delete. -1 done, 0 when a generated line's stock row could
// not be read under lock (the charges are then kept).
int oi_remove_line_extras(order_ctx* order, const line_ctx* line, int document_flags, int* back_orders);
