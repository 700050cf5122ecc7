// The stock issue of a despatched product line: its stock row, the
// automatic or manual issue from the cost queues, the allocation kept in
// step, and the line's unit cost in the order's currency.
#pragma once

struct despatch_run;

// update_stock: issues the despatched quantity of run.line (stock units,
// rounded to run.line_qty_decimals) and leaves in the line the quantity
// really issued, its unit cost and its discount percentage; the caller
// rewrites the line. A local subroutine of the run.
void update_stock(despatch_run& run);

// The unit cost of the order's currency for a stock unit cost in the base
// currency, without transfer costing: the order's conversion (dated
// conversions) or its rate ("/" multiplies, else divides; 0 taken as 1),
// rounded to the value decimals; the cost itself, rounded, in the base
// currency.
double order_currency_cost(const despatch_run& run, double base_cost);

// Reads run.line's stock row into run.stock, with or without lock; waits
// with "stock_locked" while another user holds it, and ends the run on any
// other failure.
void despatch_stock_read(despatch_run& run, int lock);
