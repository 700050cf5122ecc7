// The order's sales-tax details after its lines (DA0460, DA0525).
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// With DA0460 and a sales-tax code on the customer: "at_F1_F9_View_Tax"
// offers F9, which works the order's tax out and shows it; F1 goes on, and
// with DA0525 works it out without showing it. With DA0525 the header's
// tax extension takes the figures; the completion stores them with the
// header. Nothing otherwise.
void order_tax_details_offer(order_cycle* cycle);
