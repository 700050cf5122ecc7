// The lines of an order in order entry: the order context filled for the
// line entry, the line entry itself, and the order-level details settled
// after it (discounts, totals, labels).
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// Fills the order context of the cycle for the line entry and the
// order-input library.
void order_context_setup(order_cycle* cycle);

enum class lines_stage_result {
  complete,        // the transaction is open for the completion
  back_to_header,  // DA0723: the line entry was left with F11 for the header
  restart,         // the header could not be read again: the order cycle restarts
};

// After the header was written: the header read again under lock, the
// totals shown for a new order, the balance of a previous customer given
// back when the customer changed, the line entry, then, inside a new
// transaction, the header locked again and the order-level details
// settled. No transaction is open unless the result is complete.
lines_stage_result order_lines_stage(order_cycle* cycle);

// The order-level details after the lines: product discounts repriced
// ("OPPRODDISC"), the order discount entered ("OPORDDISC") or cleared, the
// totals recounted and, in sales-order mode under "OPLABELS", the labels.
void after_details(order_cycle* cycle);

// Recounts the totals from the order's lines and shows them.
void order_totals_recount(order_cycle* cycle);
