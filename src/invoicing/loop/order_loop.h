// The order loop of the invoice run: each order locked, read, numbered,
// recomputed, printed, posted, given its payment letters and marked
// invoiced in one transaction of its own.
#pragma once

struct invoice_run;

// Instant mode: the one order in run.order_no; batch mode: every entry of
// the print-order list.
void invoice_order_loop(invoice_run& run);
