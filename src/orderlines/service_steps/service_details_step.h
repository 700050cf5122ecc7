// The service details step: description, long description, cost and
// transaction codes of a service line.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// 1 after F9 with the cost and codes valid; -2 after F1, or when a stored
// product line may not become a service line.
int linestep_service_details(order_ctx* order, line_ctx* line, stock_context* work);
