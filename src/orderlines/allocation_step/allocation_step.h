// The allocation step: stock allocated to a stock line before it is stored,
// or the stock reversal of a line of the invoice program run again.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1 done or nothing to do (bundle headers, credit reclaims, service lines);
// -2 the allocation check at entry refused the quantity; -3 the allocation
// or reversal failed.
int linestep_allocate(order_ctx* order, line_ctx* line, stock_context* work);
