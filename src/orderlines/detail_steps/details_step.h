// The line details step: quantities, texts, codes, unit, dates, labels,
// supplier, package and section of a stock or service line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// The details form of the line until F9 with the line valid (1) or F1 (-2).
int linestep_details(order_ctx* order, line_ctx* line, stock_context* work);
