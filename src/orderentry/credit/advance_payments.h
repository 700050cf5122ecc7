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

// The refusal of an amount an advance cannot give ("adv_amount_refused"):
// below 0, or above its open balance with what the order holds of it
// already; *refused the entry's index. Null when every amount can be given.
const char* advance_amount_refusal(const std::vector<advance_entry>& entries, const std::vector<double>& amounts,
                                   std::size_t* refused);

// The refusal of the amounts' total against the minimum and the order
// value ("adv_too_small", "adv_too_big"), or null.
const char* advance_total_refusal(double total, double minimum, double order_value);

// What the operator allocates of the customer's advances to an order at
// completion, asked before the completion's transaction.
struct advance_request {
  bool needed = false;     // the order needs advances (DA0688, a percentage above 0)
  bool entered = false;    // at least the minimum was allocated on the form
  std::vector<advance_entry> entries;
  std::vector<double> amounts;  // one per entry
  double total = 0;
};

// The operator's allocation on form "adv_alloc" against the minimum, the
// order value and what each advance can give: true when at least the minimum was allocated (entries,
// amounts and total filled), false when the advances cannot cover it or the
// operator left the form.
bool advance_allocation_entered(const char* customer, const char* order_no, double minimum, double order_value,
                                advance_request* request);

// At completion, before the transaction: whether the order needs advances
// and what the operator allocated ("cust_rec_locked", "cust_file_err",
// "no_advance" shown when nothing covers it).
advance_request advance_payments_asked(order_cycle* cycle);

// Inside the completion's transaction: the allocation stored and its total
// kept in the header's advance column. False when the order is not covered
// (nothing entered, or an advance row held by another user): the caller
// holds it ("suspend_order").
bool advance_payments_stored(order_cycle* cycle, const advance_request& request);
