// The tables an allocation works on, kept open for the run, and what the
// last allocation call was made for.
#pragma once

#include <string>
#include <vector>

// The caller's handle when it is 0 or more, else the run's own handle of
// stque.m (or stalloc.m) in the stock directory, opened on first use; -1
// when it cannot be opened.
int AllocationQueueTable(int given);
int AllocationRowTable(int given);
// A second handle of stque.m, for the locked reads of a scan in expiry order.
int ExpiryQueueTable();

// While an allocation is planned with no transaction open (the batch
// allocation screen of a line asked before its transaction), the run's own
// handles above are those of the plan's work tables, copies of the rows the
// plan starts from: what the screens write goes there. Handles below 0 end
// the plan.
void PlanAllocationTables(int queue, int expiry_queue, int rows);
bool AllocationTablesPlanned();

// While such a plan runs with project reservations in use ("DA0558"), the
// product's reservation rows are a work table of the plan too: the
// reservation reads of the allocation go there (PlannedReservationTable,
// -1 when none stands), and what it consumes is lowered there and kept,
// in the order consumed, for the plan applied to write with its audit row,
// the item's reserved total and the project's demand rows.
void PlanReservationTable(int handle);
int PlannedReservationTable();

// What QueueAllocate was last called for, which the audit rows of the
// reservations it consumes name: the module and the line key.
struct allocation_call {
  char module[3];
  char line_key[15];
};
allocation_call& LastAllocationCall();

// One use of a reservation made while planned: the reservation row's key
// (queue key and project whose reservation it is), the record's batch, the
// quantity, the project the allocation began with when it was another's
// (stolen), and the call the audit row names.
struct PlannedReservationUse {
  std::string queue_key;  // 28 characters
  std::string project;    // 20 characters
  std::string batch;
  double quantity = 0;
  bool stolen = false;
  std::string audit_project;
  allocation_call call{};
};
// The uses kept since the plan's reservation table was set.
std::vector<PlannedReservationUse>& PlannedReservationUses();
