// One row of the line array: the keys of the array (moves, look-up, delete,
// end of entry) and, when the operator goes on with the line, the checks
// that accept the row, the step loop and the work after a finished or
// abandoned line.
#pragma once

struct order_ctx;
struct line_ctx;

// 1 go to the next row, 0 end of line entry, -1 go back (to the previous
// row, or to the top when the line context's move flag is set).
int line_step_machine(order_ctx* order, line_ctx* line);
