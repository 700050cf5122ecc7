// The line details form made ready for a line: opened, its prompts put and
// the line's values shown.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Opens the details form (and the multiple-unit screen when the line has
// two units), puts the prompts of the transaction codes, quantities, labels
// and section, shows the line's values and marks the work area's details as
// prepared.
void line_details_prompts(order_ctx* order, line_ctx* line, stock_context* work);
