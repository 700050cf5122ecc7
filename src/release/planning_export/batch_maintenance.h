// Keeping planning batches: deleting one with its detail rows, and the
// printed lists of all batches and of one batch.
#pragma once

#include <set>
#include <string>

#include "src/release/transport/transport_tables.h"

// Returns each order or line of the batch to status "0" and erases the
// batch's detail rows, then the batch, in one transaction: -1 deleted
// ("batch_deleted"), 0 when a row could not be removed ("batch_not_removed";
// the batch stays).
int delete_planning_batch(const char* batch);

// Prints every batch with its status and the number of its active rows.
void list_planning_batches();

// Prints the batch's active rows in order-key order with their quantities
// and totals; rows whose keys are in added_this_run are marked
// ("added_this_run") when it is given.
void print_planning_batch(const tpexpb_rec& batch, const std::set<std::string>* added_this_run);
