// The stock issue of a despatched product line: its stock row, the
// automatic or manual issue from the cost queues, the allocation kept in
// step, and the line's unit cost in the order's currency.
#pragma once

struct despatch_run;

// update_stock: issues the despatched quantity of run.line (stock units,
// rounded to run.line_qty_decimals) and leaves in the line the quantity
// really issued, its unit cost and its discount percentage; the caller
// rewrites the line. It never asks the operator: the issue question was
// answered before the order's document began (despatch_issue_question). A
// stock row that cannot be had or written fails the document. A local
// subroutine of the run.
void update_stock(despatch_run& run);

// The automatic or manual question of cost-queue issues, asked as the mode
// and the queue method say: for each line on the line screen (run.line), for
// the first order of a run otherwise, never in modes "N" and "A". The answer
// stays in run.auto_issue for the order's later lines.
void despatch_issue_question(despatch_run& run);

// The unit cost of the order's currency for a stock unit cost in the base
// currency, without transfer costing: the order's conversion (dated
// conversions) or its rate ("/" multiplies, else divides; 0 taken as 1),
// rounded to the value decimals; the cost itself, rounded, in the base
// currency.
double order_currency_cost(const despatch_run& run, double base_cost);

// Reads run.line's stock row into run.stock, with or without lock, inside
// the order's document: a row another user holds is waited for up to the
// run's bound. False when it cannot be had: the document has failed.
bool despatch_stock_read(despatch_run& run, int lock);
