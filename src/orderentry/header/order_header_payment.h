// The payment details of an order, asked once its header codes are accepted.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// With payment letters installed, outside standard orders and pick
// confirmation (and for quotations only when the main form's
// "use_pay_terms" starts as "Y"): when the statistical customer pays by
// letters the payment-details window is entered for the order. False when
// the window was abandoned; the header details then stay open.
bool order_payment_entered(order_cycle* cycle);
