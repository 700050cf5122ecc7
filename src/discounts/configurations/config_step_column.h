// The configured-product column of the line-step tables: the four steps of
// a configuration code typed as an order line's product, sharing what they
// keep of the line being entered.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

int linestep_config_header(order_ctx* order, line_ctx* line, stock_context* work);
int linestep_config_quantity(order_ctx* order, line_ctx* line, stock_context* work);
int linestep_config_check(order_ctx* order, line_ctx* line, stock_context* work);
int linestep_config_display(order_ctx* order, line_ctx* line, stock_context* work);
