// Allocation of cost-queue stock to demand lines: the free (or a project's
// reserved) quantity of queue records is earmarked for a line, one row of
// stalloc.m per queue record and line, and given back again.
#pragma once

#include <vector>

#include "src/stock/queues/queue_records.h"

struct stock_rec;

// Allocates (positive quantity) or gives back (negative) for the line named
// by the type letter and line key ("%c%-14.14s"). The quantity done, as a
// positive figure; 0 when nothing was done or the quantity is 0
// ("allocate_zero"). Batches are taken automatically in queue order, or in
// expiry order for products whose shelf life counts when "STEXPIRY" is
// "YES"; the required date ("dd/mm/yy", blank allowed) sets the expiry
// limit, "STWARNDAYS" the days of warning before it.
double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project);

// Takes quantity of the product's queue records for the reference: the
// project's reservations first when the operator agrees, then free stock,
// uninspected stock last where inspection warns; never held or expired
// stock. The quantity allocated, counting only what an allocation row was
// written for; the movement costs of stock_settings receive its cost. A
// queue record another user holds in a run without an operator ends the
// allocation with what was done so far. Handles of -1 use the run's own
// tables; the project buffer (22 bytes) names the project whose
// reservations may be used.
double AllocateBatches(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                       double quantity, const char* required_date, const char* text_b, int queue_handle,
                       int alloc_handle, char* project);

// Gives back up to the quantity of the reference's allocations, newest row
// first; the last row needed is cut. The quantity actually given back: an
// allocation row or queue record that has gone is passed over ("alloc_gone",
// "queue_gone") and not counted, and a queue record another user holds in a
// run without an operator ends the work with what was given back so far.
// 0 when the reference has no rows, or one of them was held or could not be
// read before anything changed.
double DeallocateBatches(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                         double quantity, const char* required_date, const char* text_b, int queue_handle,
                         int alloc_handle);

// Lowers the project's reservation on the queue record by the quantity as
// it becomes part of an allocation: an audit row naming the project the
// allocation began with when another project's reservation is taken
// (stolen), the item's reserved total, the reservation row (deleted at 0).
// -1 done or nothing to do, 0 when the reservation could not be used.
int ConsumeReservation(const char* project, const char* audit_project, const stque_rec* record, double quantity,
                       int decimals, bool stolen);
// While an allocation is planned (allocation_tables.h) the plan's
// reservation row is lowered instead and the use kept; nothing else is
// written. The same lowering of a reservation row read with its lock
// through the handle (the row's project is the one whose reservation it
// is): -1 done, 0 when a row could not be written.
struct stresrv_rec;
int ConsumeHeldReservation(int handle, stresrv_rec* row, const char* audit_project, const stque_rec* record,
                           double quantity, int decimals, bool stolen);

// The reference's allocation rows (15 characters) through the handle, in
// key order (oldest first). A table that fails part way leaves the list
// short: complete (when given) false, and the open document failed.
std::vector<stalloc_rec> OrderLineAllocationRows(int rows, const char* reference, bool* complete = nullptr);

// The sum of the reference's allocation rows (15 characters); 0 when none.
double OrderLineAllocatedQty(const char* reference);
// The same sum into total; false when the rows could not all be read (the
// table failed or cannot be opened), the sum then short of them.
bool ReadOrderLineAllocatedQty(const char* reference, double* total);

// The expiry switch ("STEXPIRY" "YES") and the warning days ("STWARNDAYS")
// of the allocations, as the last QueueAllocate read them.
bool AllocationExpiryOn();
int AllocationWarningDays();
