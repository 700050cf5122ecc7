// The first step of a stock line: warehouse and product checked against the
// order, the stock row read, and on a new or changed line the product's
// texts, codes, unit, prices, cost and VAT copied into the line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// The product's defaults on the line; 0 when its units do not convert.
int stock_line_defaults(order_ctx* order, line_ctx* line, stock_context* work);

// 1 when the stock line may be entered as it stands (the stock row read into
// the work area, alternatives and successors followed, defaults taken); 0
// after the pop-up of the failure.
int line_stock_checks(order_ctx* order, line_ctx* line, stock_context* work);

// Row 0 of the stock column: the checks, then the price search step; -1
// when the checks fail or no price search step is present.
int linestep_product(order_ctx* order, line_ctx* line, stock_context* work);
