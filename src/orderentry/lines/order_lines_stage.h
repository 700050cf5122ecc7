// The lines of an order in order entry: the order context filled for the
// line entry, the line entry itself, and the order-level details settled
// after it (discounts, totals, labels).
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Fills the order context of the cycle for the line entry and the
// order-input library.
void order_context_setup(order_cycle* cycle);

enum class lines_stage_result {
  complete,        // the order-level details are settled: the completion follows
  back_to_header,  // DA0723: the line entry was left with F11 for the header
  restart,         // the header could not be read again: the order cycle restarts
};

// After the header was written: the header read again under lock, the
// totals shown for a new order, the credit of a new customer checked, the
// line entry (each row that changes the order stored in one transaction
// with the header's totals and the customer's balance), then the header
// locked again and the order-level details settled. No transaction is open
// when it returns.
lines_stage_result order_lines_stage(order_cycle* cycle);

// The order-level details after the lines: product discounts repriced
// ("OPPRODDISC") or worked out by the charge engine, the order discount
// entered ("OPORDDISC") or cleared, each stored with the header's totals and
// the customer's balance (order_change.h); then the tax view, the labels
// ("OPLABELS", sales-order mode), the packages and the legal-paper details,
// which the completion stores with the header.
void after_details(order_cycle* cycle);

// Recounts the totals from the order's lines into the header (which the
// order-input library rewrites with them) and shows them.
void order_totals_recount(order_cycle* cycle);

// The line form opened over "main" with the first page of the order's
// lines (of its original order, for an original order); "main" stays the
// current form.
void order_lines_first_page(order_cycle* cycle);
