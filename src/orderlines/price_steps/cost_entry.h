// The cost of a line entered after its price, where the costing method
// and the form allow it.
#pragma once

struct order_ctx;
struct line_ctx;

// With a costing method that is neither LIFO nor FIFO, a "cost_msg" field
// on the details form and "OPAMENDCST" "YES": the cost is shown and entered
// until F1 or F9; on F9 a bad number gives "bad_cost" and the input again,
// a good one becomes the line's cost in its unit and, converted by the unit
// factor, per stock unit. 1 on F9 or when no cost is offered, -2 on F1.
int line_cost_entry(line_ctx* line, order_ctx* order);
