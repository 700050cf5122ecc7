// The free-stock test of an entered line: its value worked out again, the
// free stock of its stock row, and the back-order mark when it asks for more.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Values an existing line again, blanks its status and, for a stock-
// controlled item that is not a bundle line, keeps the free stock in the
// stock context, marks the line back-ordered when it orders more than that
// (not on forward orders, standard orders and quotations, nor for a line
// valued on its allocation) and warns when the re-order level is reached.
// A line ordering more than it has allocated is back-ordered under the same
// conditions.
void line_free_stock_check(order_ctx* order, line_ctx* line, stock_context* stock);
