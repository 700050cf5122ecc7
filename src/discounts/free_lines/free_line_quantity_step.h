// The line-entry step of a free-of-charge line a discount scheme made: the
// operator may change how much of it is allocated, or on an invoice only
// accept it.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Runs the product step on the line (-2 when it fails), names the price
// prompts of the details form, then on an invoice reads one key (F1 or F9);
// otherwise takes the allocated quantity (and the back-order pick quantity
// when back orders are picked by line). On F9 in order entry the line's
// quantities are checked, a refusal asking again, and the free stock decides
// its back-order mark. 1 after F9, -2 after F1.
int free_line_quantity_step(order_ctx* order, line_ctx* line, stock_context* work);
