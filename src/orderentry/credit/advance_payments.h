// Advance payments of an order in order entry: the customer's advance
// percentage sets a minimum that the operator allocates from the
// customer's open advances before the order is released.
#pragma once

#include <string>
#include <vector>

#include "src/orderentry/cycle/order_cycle.h"

// One open advance of the customer offered for allocation.
struct advance_entry {
  std::string number;       // advance number (10)
  double balance = 0;       // its open balance
  double allocated = 0;     // already allocated to this order
};

// The customer's advances with a balance above zero, in key order, with the
// amounts already allocated to the order. *existing tells whether the order
// had allocations.
std::vector<advance_entry> advance_list_load(const char* customer, const char* order_no, bool* existing);

// Stores the allocation of amounts (one per entry) for the order: every
// advance row and allocation row is taken under lock first, so that a row
// held by another user changes nothing (result 0); then each advance's
// balance falls by its new amount less what was allocated before, and each
// allocation row is written, rewritten or (amount 0 or less) erased. -1
// when stored.
int advance_allocation_store(const char* customer, const char* order_no, const std::vector<advance_entry>& entries,
                             const std::vector<double>& amounts);

// The refusal of the amounts' total against the minimum and the order
// value ("adv_too_small", "adv_too_big"), or null.
const char* advance_total_refusal(double total, double minimum, double order_value);

// The operator's allocation on form "adv_alloc": -1 when at least the
// minimum was allocated and stored, 0 otherwise. *allocated receives the
// total.
int advance_allocation(const char* customer, const char* order_no, double minimum, double order_value,
                       double* allocated);

// -1 when the order is covered or needs no advance (percentage 0 or
// below), 0 otherwise ("cust_rec_locked", "cust_file_err", "no_advance").
int advance_payment_check(const char* customer, const char* order_no, double order_value, double* allocated);

// At completion: covered orders keep the allocated total in the header's
// advance column; an uncovered one is held ("suspend_order"). False when the
// order was held.
bool advance_payments_at_completion(order_cycle* cycle);
