// Deleting an order in order entry (F5 on an amended order): the checks,
// the confirmation and the deletion of its stock allocations, lines,
// picking rows and header, with its share of the customer's order balance
// and an entry in the system log.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

enum class deletion_result {
  refused,   // "part_despatched" or "product_or_services": nothing changed
  declined,  // the operator did not confirm: the main form stays
  deleted,
};

deletion_result delete_order(order_cycle* cycle);

// The refusal of an order's deletion, or null: an order at "6" with a
// despatched line ("D" or "P") is "part_despatched"; an original order
// whose part orders hold a product or service line is
// "product_or_services".
const char* order_deletion_refusal(const ophead_rec& header, bool original_order);
