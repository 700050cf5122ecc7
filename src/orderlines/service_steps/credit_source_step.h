// The credit source step: the invoice that a credited stock line comes back
// from, and the cost it comes back at, under LIFO or FIFO costing.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1, or -2 when the step was reached with F1 or left with F1. Only a stock
// line of a credit note under LIFO or FIFO costing sees the form.
int linestep_credit_source(order_ctx* order, line_ctx* line, stock_context* work);

// The credited quantity against what the named invoice delivered of the
// line's product: 1 accepted (a line without a cost takes the invoice's
// average cost), 0 refused.
int credit_source_check(order_ctx* order, line_ctx* line, stock_context* work);
