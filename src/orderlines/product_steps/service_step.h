// The first step of a service line: the service checked and, on a new or
// changed line, its texts, codes, unit, prices and VAT copied into the line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1 when the service exists and the line takes it; 0 after the pop-up of
// the failure.
int service_line_checks(order_ctx* order, line_ctx* line, stock_context* work);

// Row 0 of the service column: 1 when service_line_checks passes, else -1.
int linestep_service(order_ctx* order, line_ctx* line, stock_context* work);
