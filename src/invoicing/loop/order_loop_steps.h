// The steps of one pass of the invoice run's order loop, each working on the
// order in run.head inside the pass's transaction.
#pragma once

struct invoice_run;

// Reads the order run.order_no with its extensions and lock, waiting while
// another user holds it (at a terminal with "order_locked" standing and no
// key asked, bounded when nobody can answer); keeps the
// before-image for the audit trail. The read's status.
int loop_header_read(invoice_run& run);

// Releases the header's locks.
void loop_header_unlock(invoice_run& run);

// True when the order has a line (a comment line counts).
bool loop_order_has_lines(invoice_run& run);

// Under DA0514 without DA0864: the order's discounts marked for
// apportioning spread over its lines (net prices and the header's order
// discount), unless the order is invoiced already or is a consolidated
// order printed on its own. A failure marks the run's transaction failed.
void loop_discounts_apportion(invoice_run& run);

// Recomputes the value and tax of every line that is not a comment, and
// rewrites it.
void loop_lines_recompute(invoice_run& run);

// Decides whether the document gets payment letters (run.letters_due) and
// adds the letter charges on its total worked out in advance.
void loop_letters_prepare(invoice_run& run);

// The document's sales taxes (DA0460): worked out (unless reprinted) into
// the header's extension, their descriptions read, each non-zero amount
// posted under its code's nominal code (type "T"), and their total kept
// for the document's totals.
void loop_sales_taxes(invoice_run& run, bool reprint);

// Makes the payment letters of the posted document.
void loop_letters_create(invoice_run& run);

// Marks the order invoiced: batch and period, status, number, dates, and the
// automatic credit-note journal; rewrites the header with its extension,
// its legal-paper record and the audit rows.
void loop_header_complete(invoice_run& run);

// An invoiced part of an original order: when every part is invoiced and
// the original holds only comment lines, the original is marked invoiced.
void loop_original_order_close(invoice_run& run);
